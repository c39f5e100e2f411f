// Keys, d-pad and stick as one steering source merged into the pointer the run reads.
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/input/SteeringInput.h"
#include "support/SceneFixture.h"

using namespace platform;

namespace {
class SteeringScene : public testsupport::SceneFixture {
protected:
    ScriptedInput& in() { return host->input(); }
    const InputState& state() { return engine->input(); }
    // Pixels per frame at full deflection on the current screen.
    float FullRate() const { return SteeringTuning{}.rate * 540.f * host->frameTime(); }
};
} // namespace

TEST_F(SteeringScene, HeldKeyDragsAtTheTunedRateFromANeutralPressAndLetsGo) {
    struct Case {
        KeyCode key;
        int frames;
        float sign;
    };
    for (auto [key, frames, sign] : {Case{KeyCode::Right, 1, 1}, Case{KeyCode::D, 10, 1},
                                     Case{KeyCode::Left, 5, -1}, Case{KeyCode::A, 30, -1}}) {
        in().PressKey(key);
        Step();
        // The press lands at the neutral point without movement, as a touch does.
        EXPECT_TRUE(state().pointerDown);
        EXPECT_TRUE(state().pointerHeld);
        const Vector2 start = state().pointerPosition;
        EXPECT_FLOAT_EQ(start.x, 270);
        EXPECT_FLOAT_EQ(start.y, 0.35f * 960);
        Step(frames);
        EXPECT_FALSE(state().pointerDown);
        EXPECT_NEAR(state().pointerPosition.x - start.x, sign * FullRate() * frames, 1e-3f) << frames;
        EXPECT_FLOAT_EQ(state().pointerPosition.y, start.y);
        in().ReleaseKey(key);
        Step();
        EXPECT_TRUE(state().pointerUp);
        EXPECT_FALSE(state().pointerHeld);
        Step();
        EXPECT_FALSE(state().pointerUp);
    }
}

TEST_F(SteeringScene, StickHasADeadZoneAndAddsToKeysUpToFullRate) {
    struct Case {
        Vector2 stick;
        bool leftKey, rightKey;
        bool held;
        float perFrame; // in units of the full rate
    };
    const float dz = SteeringTuning{}.deadZone;
    for (auto c : {Case{{0.2f, 0}, false, false, false, 0}, // inside the dead zone: nothing
                   Case{{0.1f, 0.9f}, false, false, true, 0.1f / 0.9055f * ((0.9055f - dz) / (1 - dz))},
                   Case{{1, 0}, false, false, true, 1},           // full right
                   Case{{-0.625f, 0}, false, false, true, -0.5f}, // half left after the dead zone
                   Case{{0.625f, 0}, false, true, true, 1},       // key and stick: capped at full rate
                   Case{{-1, 0}, false, true, true, 0},           // opposite: cancel, finger stays down
                   Case{{0, 0}, true, true, true, 0}}) {          // both keys: held still
        in().SetStick(c.stick);
        if (c.leftKey) in().PressKey(KeyCode::Left);
        if (c.rightKey) in().PressKey(KeyCode::Right);
        Step();
        EXPECT_EQ(state().pointerHeld, c.held) << c.stick.x << "," << c.stick.y;
        const float x0 = state().pointerPosition.x;
        Step(4);
        if (c.held) {
            EXPECT_NEAR((state().pointerPosition.x - x0) / 4, c.perFrame * FullRate(), 1e-2f) << c.stick.x;
        }
        in().SetStick({0, 0});
        in().ReleaseKey(KeyCode::Left);
        in().ReleaseKey(KeyCode::Right);
        Step(2);
        EXPECT_FALSE(state().pointerHeld);
    }
}

TEST_F(SteeringScene, TapKeysPressForOneFrameAndDisabledSteeringIgnoresEverything) {
    for (KeyCode k : {KeyCode::Space, KeyCode::Return}) {
        in().PressKey(k);
        Step();
        EXPECT_TRUE(state().pointerDown) << static_cast<int>(k);
        in().ReleaseKey(k);
        Step();
        EXPECT_TRUE(state().pointerUp);
    }
    in().PressPad(PadButton::A);
    Step();
    EXPECT_TRUE(state().pointerDown);
    in().ReleasePad(PadButton::A);
    Step(2);

    // While the menus own the keys, neither steering nor taps reach the pointer.
    engine->input().steeringEnabled = false;
    in().PressKey(KeyCode::Right);
    in().PressKey(KeyCode::Space);
    Step(3);
    EXPECT_FALSE(state().pointerHeld);
    EXPECT_TRUE(state().Key(KeyCode::Right)); // the keys themselves still read
    in().ReleaseKey(KeyCode::Right);
    in().ReleaseKey(KeyCode::Space);
}

TEST_F(SteeringScene, RealDragPassesThroughAndKeysAddToItWithoutAJump) {
    // A pointer alone is untouched, including a press and release before one sample.
    in().Press({100, 200});
    in().Release();
    Step();
    EXPECT_TRUE(state().pointerDown);
    EXPECT_TRUE(state().pointerHeld);
    Step();
    EXPECT_TRUE(state().pointerUp);

    in().Press({100, 200});
    Step();
    in().MoveBy({10, 0});
    in().PressKey(KeyCode::Right);
    Step();
    EXPECT_FALSE(state().pointerDown);
    EXPECT_NEAR(state().pointerPosition.x, 110 + FullRate(), 1e-3f);
    // The finger lifts while the key is held: the drag goes on from where it was, no release.
    in().Release();
    Step();
    EXPECT_TRUE(state().pointerHeld);
    EXPECT_FALSE(state().pointerUp);
    EXPECT_NEAR(state().pointerPosition.x, 110 + 2 * FullRate(), 1e-3f);
    in().ReleaseKey(KeyCode::Right);
    Step();
    EXPECT_TRUE(state().pointerUp);
}
