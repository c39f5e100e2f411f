// Decides who gets the frame's input, top first:
//   1. the pause card (InputState::holdPresses): a press is swallowed and only reported as `heldPress`,
//      the signal that lifts the pause;
//   2. a full-screen overlay (InputState::overlayOpen: an advert): the pointer and the back key go to
//      `InputState::overlay` alone;
//   3. the game: its menus (a modal page blocks the pages and the run below it) and then the run.
// Whatever is down while 1 or 2 holds the input (the pointer, keys, pad buttons, a deflected stick)
// stays hidden from the game until it is let go. So the tap or key that resumes or closes the advert
// never also starts a run, presses a button, goes back or steers.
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
    bool m_hidePointer = false;    // the press under way began while presses were held back
    bool m_overlayPointer = false; // the press under way belongs to the overlay
    bool m_hideStick = false;
    std::bitset<static_cast<size_t>(KeyCode::COUNT)> m_hiddenKeys;
    std::bitset<static_cast<size_t>(PadButton::COUNT)> m_hiddenPad;
};

} // namespace platform
