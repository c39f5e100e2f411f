// A rectangle of whole pixels, counted from the bottom-left as GL and the game's screen do.
#pragma once

namespace platform {

struct PixelRect {
    int x = 0, y = 0; // bottom-left corner, pixels from the bottom-left of the screen
    int width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

} // namespace platform
