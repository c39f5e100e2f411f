// Holds presses back from the game while it asks (InputState::holdPresses: the pause card is up). A press
// in that time is swallowed and only reported as `heldPress`, the signal that lifts the pause; whatever is
// down then (the pointer, keys, pad buttons, a deflected stick) stays hidden from the game until it is let
// go. So the tap or key that resumes never also starts a run, presses a button, goes back or steers.
// The outermost source of both hosts, around the steering source, so keys held back steer nothing either.
#pragma once
#include "platform/input/Input.h"

namespace platform {

class InputGate final : public InputSource {
public:
    explicit InputGate(InputSource& inner) : m_inner(&inner) {}
    void Sample(InputState& state) override;

    // A stick pushed this far (0..1) counts as held; the steering's dead zone.
    static constexpr float STICK_REST = 0.25f;

private:
    InputSource* m_inner;
    bool m_hidePointer = false; // the press under way began while presses were held back
    bool m_hideStick = false;
    std::bitset<static_cast<size_t>(KeyCode::COUNT)> m_hiddenKeys;
    std::bitset<static_cast<size_t>(PadButton::COUNT)> m_hiddenPad;
};

} // namespace platform
