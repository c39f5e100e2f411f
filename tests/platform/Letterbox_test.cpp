// The game's rectangle in a window: the largest 9:16 rectangle that fits, centred, bars left and right of a
// wide window, above and below a tall one, none at the game's own shape; tiny and empty windows stay safe.
// Window points map into it, and only points on it count as the game's.
#include <gtest/gtest.h>

#include "platform/render/Letterbox.h"

using platform::Letterbox;
using platform::PixelRect;
using platform::Vector2;

TEST(Letterbox, FitsTheGamesAspectCentredWithBarsOnTheLongSides) {
    struct Case {
        int w, h;
        PixelRect want;
    };
    for (auto [w, h, want] : {
             Case{540, 960, {0, 0, 540, 960}},      // the game's shape: no bars
             Case{1080, 1920, {0, 0, 1080, 1920}},  // larger, same shape
             Case{1920, 1080, {656, 0, 608, 1080}}, // full screen on a landscape monitor: side bars
             Case{1080, 960, {270, 0, 540, 960}},   // widened window
             Case{540, 1200, {0, 120, 540, 960}},   // heightened window: bars above and below
             Case{541, 960, {0, 0, 540, 960}},      // a pixel off: the odd pixel is the only bar
             Case{540, 961, {0, 0, 540, 960}},
             Case{117, 208, {0, 0, 117, 208}}, // 9:16 exactly at a small size
             Case{120, 200, {3, 0, 113, 200}}, // 112.5 wide rounds to 113, centred by whole pixels
             Case{1, 1, {0, 0, 1, 1}},         // tiny: never empty
             Case{1000, 1, {499, 0, 1, 1}},
             Case{1, 1000, {0, 499, 1, 2}},
             Case{0, 960, {}}, // minimised or not yet shown: empty
             Case{540, 0, {}},
             Case{-5, -5, {}},
         })
        EXPECT_EQ(Letterbox::Fit(w, h), want) << w << "x" << h;
    // No aspect: the game fills the window.
    EXPECT_EQ(Letterbox::Fit(1920, 1080, 0), (PixelRect{0, 0, 1920, 1080}));
}

TEST(Letterbox, WindowPointsMapIntoTheGameAndBarsAreNotTheGames) {
    const PixelRect game = Letterbox::Fit(1080, 960); // side bars 270 wide
    struct Case {
        Vector2 window, want;
        bool onGame;
    };
    for (auto [window, want, onGame] : {
             Case{{270, 0}, {0, 0}, true},       // the game's bottom-left corner
             Case{{540, 480}, {270, 480}, true}, // the window's centre is the game's
             Case{{809.5f, 959.5f}, {539.5f, 959.5f}, true},
             Case{{100, 480}, {-170, 480}, false}, // left bar
             Case{{810, 480}, {540, 480}, false},  // right bar starts at the game's width
             Case{{1079, 480}, {809, 480}, false},
         }) {
        const Vector2 got = Letterbox::ToGame(game, window);
        EXPECT_EQ(got, want) << window.x << "," << window.y;
        EXPECT_EQ(Letterbox::Contains(game, got), onGame) << window.x << "," << window.y;
    }
}
