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

TEST(InputGate, AnOpenOverlayHearsItsOwnPressesAndTheGameNothing) {
    Gated g;
    g.in.Press({10, 10}); // the game's press, under way when the overlay opens
    EXPECT_TRUE(g.Sample().pointerDown);
    g.state.overlayOpen = true;
    g.in.Release();
    EXPECT_FALSE(AnyInput(g.Sample()));
    EXPECT_FALSE(g.state.overlay.pointerUp) << "the end of the game's press is not a tap on the overlay";

    g.in.Press({270, 300});
    EXPECT_FALSE(AnyInput(g.Sample()));
    EXPECT_TRUE(g.state.overlay.pointerDown);
    EXPECT_EQ(g.state.overlay.pointerPosition, Vector2(270, 300));
    g.in.Release();
    EXPECT_FALSE(AnyInput(g.Sample()));
    EXPECT_TRUE(g.state.overlay.pointerUp);

    g.in.PressKey(KeyCode::Escape);
    g.in.PressKey(KeyCode::Space);
    EXPECT_FALSE(AnyInput(g.Sample()));
    EXPECT_TRUE(g.state.overlay.backDown);
    // Closed by the back key: the keys still down stay hidden from the game until let go.
    g.state.overlayOpen = false;
    EXPECT_FALSE(AnyInput(g.Sample()));
    EXPECT_FALSE(g.state.overlay.backDown);
    g.in.ReleaseKey(KeyCode::Escape);
    g.in.ReleaseKey(KeyCode::Space);
    g.Sample();
    g.in.PressKey(KeyCode::Space);
    EXPECT_TRUE(g.Sample().KeyDown(KeyCode::Space)) << "the next key is the game's";

    // The pause card is above the overlay: the press that lifts it reaches neither.
    g.state.overlayOpen = g.state.holdPresses = true;
    g.in.Press({270, 300});
    EXPECT_TRUE(g.Sample().heldPress);
    EXPECT_FALSE(g.state.overlay.pointerDown);
}
