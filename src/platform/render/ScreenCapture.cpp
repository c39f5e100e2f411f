/*
 * Works in two stages: CapturePixels copies the frame into a buffer of its own, and EncodePNG
 * needs only that buffer, so it can run on another thread. A failure in either stage travels on as
 * an empty result.
 */
#include "platform/render/ScreenCapture.h"

#include <stb/stb_image_write.h>

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/storage/Files.h"

namespace platform {

// Both edges are clamped separately, so an overhanging part is cut off, not shifted: x = -10 with
// width 30 becomes x = 0 with width 20. Negative sizes count as 0.
PixelRect ScreenCapture::Clamp(PixelRect r, int w, int h) {
    const int x0 = std::clamp(r.x, 0, w), y0 = std::clamp(r.y, 0, h);
    const int x1 = std::clamp(r.x + std::max(r.width, 0), 0, w),
              y1 = std::clamp(r.y + std::max(r.height, 0), 0, h);
    return {x0, y0, x1 - x0, y1 - y0};
}

CapturedPixels ScreenCapture::CapturePixels(const std::optional<PixelRect>& rect, bool alpha) {
    CapturedPixels out;
    Renderer* renderer = Renderer::Get();
    if (!renderer) return out;
    Texture frame(std::max(Screen::width(), 1), std::max(Screen::height(), 1));
    if (!renderer->CaptureScreen(frame)) return out;
    const int fw = frame.width(), fh = frame.height();
    const PixelRect r = rect ? Clamp(*rect, fw, fh) : PixelRect{0, 0, fw, fh};
    if (r.width <= 0 || r.height <= 0) return out;
    const int channels = alpha ? 4 : 3;
    // PNG rows run top-down; the frame's rows bottom-up.
    out.pixels.resize(static_cast<size_t>(r.width) * static_cast<size_t>(r.height) * channels);
    const uint8_t* src = frame.data();
    for (int row = 0; row < r.height; ++row) {
        // With y = 10 and height 5, output row 0 reads frame row 14 and row 4 reads row 10.
        const int sy = r.y + r.height - 1 - row;
        const uint8_t* in = src + (static_cast<size_t>(sy) * fw + r.x) * 4;
        uint8_t* px = out.pixels.data() + static_cast<size_t>(row) * r.width * channels;
        for (int x = 0; x < r.width; ++x, in += 4, px += channels)
            for (int c = 0; c < channels; ++c)
                px[c] = in[c];
    }
    out.width = r.width;
    out.height = r.height;
    out.channels = channels;
    return out;
}

std::mutex& ScreenCapture::EncoderLock() {
    static std::mutex lock;
    return lock;
}

std::vector<uint8_t> ScreenCapture::EncodePNG(const CapturedPixels& p) {
    std::vector<uint8_t> png;
    if (p.empty()) return png;
    auto write = [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    std::lock_guard<std::mutex> hold(EncoderLock());
    // The flag is global and Texture::EncodeToPNG sets it to 1, so it is set under the lock before
    // each write. These rows are already top-down.
    stbi_flip_vertically_on_write(0);
    stbi_write_png_to_func(write, &png, p.width, p.height, p.channels, p.pixels.data(), p.width * p.channels);
    return png;
}

std::future<bool> ScreenCapture::WritePNGAsync(CapturedPixels pixels, std::string path) {
    // The future from std::async blocks in its destructor until the task ends, so a caller that
    // drops it waits for the write after all.
    return std::async(std::launch::async, [pixels = std::move(pixels), path = std::move(path)] {
        const std::vector<uint8_t> png = EncodePNG(pixels);
        return !png.empty() && Files::WriteAllBytes(path, png);
    });
}

std::vector<uint8_t> ScreenCapture::CapturePNG(const std::optional<PixelRect>& rect, bool alpha) {
    return EncodePNG(CapturePixels(rect, alpha));
}

} // namespace platform
