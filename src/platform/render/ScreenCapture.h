// Captures of the last drawn frame as PNG bytes: the whole screen or a rectangle of it, with or
// without the alpha channel.
#pragma once
#include <cstdint>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/PixelRect.h"

namespace platform {

// Pixels read from the frame, rows top-down, ready to encode on any thread.
struct CapturedPixels {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> pixels;
    bool empty() const { return pixels.empty(); }
};

class ScreenCapture {
public:
    // The frame read (main thread); encoding and writing can then run elsewhere.
    static CapturedPixels CapturePixels(const std::optional<PixelRect>& rect, bool alpha);
    // Any thread. Empty for empty pixels.
    static std::vector<uint8_t> EncodePNG(const CapturedPixels& pixels);
    // Encodes and writes the file on a worker thread, so the frame never waits for either; the future
    // says whether the file was written.
    static std::future<bool> WritePNGAsync(CapturedPixels pixels, std::string path);
    // The PNG writer keeps its options process-wide: every encoder holds this while it writes.
    static std::mutex& EncoderLock();
    // `rect` (clamped to the frame; none: the whole frame) as a PNG with 3 (RGB) or 4 (RGBA) channels.
    // Empty when the renderer keeps no pixels or the rectangle lies outside the frame.
    static std::vector<uint8_t> CapturePNG(const std::optional<PixelRect>& rect, bool alpha);
    // The part of `rect` inside a frame of that size; zero width or height when none is.
    static PixelRect Clamp(PixelRect rect, int frameWidth, int frameHeight);
};

} // namespace platform
