// Where the game's screen sits inside a window of another shape: the largest rectangle of the game's
// aspect that fits, centred, with black bars filling the rest (left and right of a wide window, above and
// below a tall one). The host computes it once per size change; the GL backend presents into it, the
// pointer is mapped through it and the game's screen size (UI scaling, captures) is its size.
#pragma once
#include "platform/math/Math.h"
#include "platform/render/PixelRect.h"

namespace platform {

struct Letterbox {
    static constexpr float PORTRAIT_ASPECT = 9.f / 16.f; // width over height, the phones' 1080x1920

    // The game's rectangle in a window of that many pixels. `aspect` <= 0 fills the window. Sizes
    // rounded to whole pixels, so a window a pixel off the aspect gets no bar wider than that pixel;
    // never larger than the window, at least 1x1 for any window that has pixels; empty for an empty one.
    static PixelRect Fit(int windowWidth, int windowHeight, float aspect = PORTRAIT_ASPECT);
    // A window pixel (from the bottom-left) in the game's screen coordinates; may lie outside it.
    static Vector2 ToGame(const PixelRect& game, Vector2 windowPixel) {
        return windowPixel - Vector2(static_cast<float>(game.x), static_cast<float>(game.y));
    }
    // True when a point in game coordinates is on the game's screen, not on a bar.
    static bool Contains(const PixelRect& game, Vector2 gamePoint) {
        return gamePoint.x >= 0 && gamePoint.y >= 0 && gamePoint.x < static_cast<float>(game.width) &&
               gamePoint.y < static_cast<float>(game.height);
    }
};

} // namespace platform
