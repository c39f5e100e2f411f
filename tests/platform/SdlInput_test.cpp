// The window's pointer: a click whose press and release fall between two frames still shows as held for
// one frame (the run starts on a held pointer), and a slow click is seen as it happens.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/input/SdlInput.h"

namespace {

using platform::InputState;
using platform::SdlInput;

SDL_Event Button(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

struct Frame {
    bool down, held, up;
};

Frame Sample(SdlInput& in) {
    InputState s;
    in.Sample(s);
    return {s.pointerDown, s.pointerHeld, s.pointerUp};
}

TEST(SdlInput, AClickWithinOneFrameIsHeldForThatFrameAndReleasedInTheNext) {
    SdlInput in;
    in.SetWindowSize(540, 960, 540, 960);
    in.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, 270, 480));
    in.HandleEvent(Button(SDL_MOUSEBUTTONUP, 270, 480));
    Frame f = Sample(in);
    EXPECT_TRUE(f.down && f.held && !f.up);
    f = Sample(in);
    EXPECT_TRUE(!f.down && !f.held && f.up);
    f = Sample(in);
    EXPECT_TRUE(!f.down && !f.held && !f.up);

    // Over several frames nothing is delayed.
    in.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, 270, 480));
    f = Sample(in);
    EXPECT_TRUE(f.down && f.held && !f.up);
    in.HandleEvent(Button(SDL_MOUSEBUTTONUP, 270, 480));
    f = Sample(in);
    EXPECT_TRUE(!f.down && !f.held && f.up);
}

} // namespace
