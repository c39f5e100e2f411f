/*
 * Compares the window's width with the width the aspect asks for at full height, to decide which
 * sides get the bars.
 */
#include "platform/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace platform {

PixelRect Letterbox::Fit(int windowWidth, int windowHeight, float aspect) {
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    if (aspect <= 0) return {0, 0, windowWidth, windowHeight};
    const double w = windowWidth, h = windowHeight;
    if (w > h * aspect) {
        // Wider than the game: full height, bars left and right.
        const int gw = std::clamp(static_cast<int>(std::lround(h * aspect)), 1, windowWidth);
        return {(windowWidth - gw) / 2, 0, gw, windowHeight};
    }
    // A 1080x2400 window at 9:16 gets a height of 1920 and bars of 240.
    const int gh = std::clamp(static_cast<int>(std::lround(w / aspect)), 1, windowHeight);
    return {0, (windowHeight - gh) / 2, windowWidth, gh};
}

} // namespace platform
