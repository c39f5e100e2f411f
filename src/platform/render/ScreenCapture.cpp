#include "platform/render/ScreenCapture.h"

#include <stb/stb_image_write.h>

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace platform {

PixelRect ScreenCapture::Clamp(PixelRect r, int w, int h) {
    const int x0 = std::clamp(r.x, 0, w), y0 = std::clamp(r.y, 0, h);
    const int x1 = std::clamp(r.x + std::max(r.width, 0), 0, w),
              y1 = std::clamp(r.y + std::max(r.height, 0), 0, h);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<uint8_t> ScreenCapture::CapturePNG(const std::optional<PixelRect>& rect, bool alpha) {
    Renderer* renderer = Renderer::Get();
    if (!renderer) return {};
    Texture frame(std::max(Screen::width(), 1), std::max(Screen::height(), 1));
    if (!renderer->CaptureScreen(frame)) return {};
    const int fw = frame.width(), fh = frame.height();
    const PixelRect r = rect ? Clamp(*rect, fw, fh) : PixelRect{0, 0, fw, fh};
    if (r.width <= 0 || r.height <= 0) return {};
    const int channels = alpha ? 4 : 3;
    // PNG rows run top-down; the frame's rows bottom-up.
    std::vector<uint8_t> pixels(static_cast<size_t>(r.width) * static_cast<size_t>(r.height) * channels);
    const uint8_t* src = frame.data();
    for (int row = 0; row < r.height; ++row) {
        const int sy = r.y + r.height - 1 - row;
        const uint8_t* in = src + (static_cast<size_t>(sy) * fw + r.x) * 4;
        uint8_t* out = pixels.data() + static_cast<size_t>(row) * r.width * channels;
        for (int x = 0; x < r.width; ++x, in += 4, out += channels)
            for (int c = 0; c < channels; ++c)
                out[c] = in[c];
    }
    std::vector<uint8_t> png;
    auto write = [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    stbi_flip_vertically_on_write(0);
    stbi_write_png_to_func(write, &png, r.width, r.height, channels, pixels.data(), r.width * channels);
    return png;
}

} // namespace platform
