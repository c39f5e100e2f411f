// The input gate: while the game holds presses back, a press of any kind is swallowed and reported once as
// held back; what was down then stays hidden until it is let go, and the next press is the game's again.
#include <gtest/gtest.h>

#include <functional>

#include "platform/input/InputGate.h"
#include "platform/input/ScriptedInput.h"

using namespace platform;

namespace {
struct Gated {
    ScriptedInput in;
    InputGate gate{in};
    InputState state;
    const InputState& Sample() {
        gate.Sample(state);
        return state;
    }
};
// Anything of the game's input showing this frame.
bool AnyInput(const InputState& s) {
    return s.pointerDown || s.pointerUp || s.pointerHeld || s.touchCount > 0 || s.keysHeld.any() ||
           s.keysDown.any() || s.padHeld.any() || s.padDown.any() || s.backDown || s.screenshotDown ||
           s.padStick != Vector2(0);
}
} // namespace

TEST(InputGate, APressWhileHeldBackLiftsThePauseAndReachesTheGameOnlyAfterItsRelease) {
    struct Case {
        const char* what;
        std::function<void(ScriptedInput&)> press, release;
    };
    const Case cases[] = {
        {"tap",
         [](ScriptedInput& i) {
             i.Press({270, 300});
         },
         [](ScriptedInput& i) { i.Release(); }},
        {"key", [](ScriptedInput& i) { i.PressKey(KeyCode::Left); },
         [](ScriptedInput& i) { i.ReleaseKey(KeyCode::Left); }},
        {"back", [](ScriptedInput& i) { i.PressKey(KeyCode::Escape); },
         [](ScriptedInput& i) { i.ReleaseKey(KeyCode::Escape); }},
        {"pad", [](ScriptedInput& i) { i.PressPad(PadButton::A); },
         [](ScriptedInput& i) { i.ReleasePad(PadButton::A); }},
        {"screenshot", [](ScriptedInput& i) { i.PressScreenshotKey(); }, [](ScriptedInput&) {}},
    };
    for (const Case& c : cases) {
        Gated g;
        g.state.holdPresses = true;
        EXPECT_FALSE(g.Sample().heldPress) << c.what;
        c.press(g.in);
        EXPECT_TRUE(g.Sample().heldPress) << c.what;
        EXPECT_FALSE(AnyInput(g.state)) << c.what << ": the press that lifts the pause is not the game's";
        g.state.holdPresses = false; // the game resumed
        for (int f = 0; f < 3; ++f) {
            const InputState& s = g.Sample();
            EXPECT_FALSE(s.heldPress) << c.what;
            EXPECT_FALSE(AnyInput(s)) << c.what << ": still down, still hidden (frame " << f << ")";
        }
        c.release(g.in);
        EXPECT_FALSE(AnyInput(g.Sample())) << c.what << ": nor its release";
        g.in.Press({100, 100});
        EXPECT_TRUE(g.Sample().pointerDown) << c.what << ": the next press is the game's";
        EXPECT_FALSE(g.state.heldPress) << c.what;
    }
}

TEST(InputGate, StickHeldOutStaysHiddenUntilItComesBackToRest) {
    Gated g;
    g.state.holdPresses = true;
    g.in.SetStick({0.9f, 0});
    g.Sample();
    g.state.holdPresses = false;
    EXPECT_EQ(g.Sample().padStick, Vector2(0));
    g.in.SetStick({0.1f, 0}); // at rest: the stick is the game's again
    g.Sample();
    g.in.SetStick({-0.8f, 0});
    EXPECT_EQ(g.Sample().padStick, Vector2(-0.8f, 0));
}

TEST(InputGate, NothingIsHeldBackWhileTheGameDoesNotAsk) {
    Gated g;
    g.in.PressKey(KeyCode::Right);
    g.in.Press({10, 10});
    const InputState& s = g.Sample();
    EXPECT_TRUE(s.pointerDown);
    EXPECT_TRUE(s.KeyDown(KeyCode::Right));
    EXPECT_FALSE(s.heldPress);
}
