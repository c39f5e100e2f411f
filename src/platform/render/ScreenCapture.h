// Captures of the last drawn frame as PNG bytes: the whole screen or a rectangle of it, with or
// without the alpha channel.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/render/PixelRect.h"

namespace platform {

class ScreenCapture {
public:
    // `rect` (clamped to the frame; none: the whole frame) as a PNG with 3 (RGB) or 4 (RGBA) channels.
    // Empty when the renderer keeps no pixels or the rectangle lies outside the frame.
    static std::vector<uint8_t> CapturePNG(const std::optional<PixelRect>& rect, bool alpha);
    // The part of `rect` inside a frame of that size; zero width or height when none is.
    static PixelRect Clamp(PixelRect rect, int frameWidth, int frameHeight);
};

} // namespace platform
