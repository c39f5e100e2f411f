// Keys and the gamepad as a steering source: Left/Right, A/D, the d-pad and the left stick move a virtual
// finger sideways, so the run reads one drag whatever steers it. The source wraps another source (SDL or
// scripted) and merges its pointer with the virtual finger: the first steering press puts the finger down
// at a neutral point, holding moves it at a fixed rate, letting go lifts it. Space, Enter and the pad's A
// tap there (the tap that starts or replays a run). A real drag and the keys at once add up.
#pragma once
#include "platform/input/Input.h"

namespace platform {

struct SteeringTuning {
    // Drag speed at full deflection, in screen widths per second: a steady finger swipe of about one
    // screen width per second. With the game's drag gain and the pivot's drag, holding reaches the top
    // spin after about two thirds of a second, and a 0.3 s press turns the snake by about 50 degrees,
    // one ring gap: short presses aim, a long hold crosses the tube.
    float rate = 0.9f;
    float deadZone = 0.25f;       // stick travel (0..1) that counts as centred
    Vector2 neutral{0.5f, 0.35f}; // where the virtual finger lands, as a fraction of the screen
};

class SteeringInput final : public InputSource {
public:
    explicit SteeringInput(InputSource& inner, SteeringTuning tuning = {})
        : m_inner(&inner), m_tuning(tuning) {}
    void SetInner(InputSource& inner) { m_inner = &inner; }
    const SteeringTuning& tuning() const { return m_tuning; }

    // Steering deflection in [-1, 1] from the keys, the d-pad and the stick together.
    static float Axis(const InputState& state, float deadZone);
    // The stick's x with the dead zone taken out and the rest rescaled to [-1, 1].
    static float StickX(Vector2 stick, float deadZone);

    void Sample(InputState& state) override;

private:
    InputSource* m_inner;
    SteeringTuning m_tuning;
    bool m_held = false;        // the merged pointer is down
    bool m_realHeld = false;    // the inner pointer was down at the last sample
    bool m_virtualUsed = false; // the keys or the pad took part in the current press
    Vector2 m_position{0};      // the merged pointer's position while held
    Vector2 m_lastReal{0};
    int m_tapFrames = 0;
};

} // namespace platform
