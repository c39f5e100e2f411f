// The keys and gamepad buttons an input source collects between two samples: what is held, and what went
// down since the last sample, so that a press and release in between still shows as held for one frame.
#pragma once
#include "platform/input/Input.h"

namespace platform {

class ButtonLatch {
public:
    void PressKey(KeyCode k) { m_keys[Index(k)] = m_keyEdges[Index(k)] = true; }
    void ReleaseKey(KeyCode k) { m_keys[Index(k)] = false; }
    bool keyHeld(KeyCode k) const { return m_keys[Index(k)]; }
    void PressPad(PadButton b) { m_pad[Index(b)] = m_padEdges[Index(b)] = true; }
    void ReleasePad(PadButton b) { m_pad[Index(b)] = false; }
    bool padHeld(PadButton b) const { return m_pad[Index(b)]; }
    Vector2& stick() { return m_stick; }
    // Lets go of everything held (the window lost focus); presses already latched still show.
    void ReleaseAll() {
        m_keys.reset();
        m_pad.reset();
        m_stick = Vector2(0);
    }
    // Writes the held buttons, the new presses and the stick into `state`, and starts the next sample.
    void Publish(InputState& state) {
        state.keysHeld = m_keys | m_keyEdges;
        state.keysDown = m_keyEdges;
        state.padHeld = m_pad | m_padEdges;
        state.padDown = m_padEdges;
        state.padStick = m_stick;
        m_keyEdges.reset();
        m_padEdges.reset();
    }

private:
    template <class E> static size_t Index(E e) { return static_cast<size_t>(e); }
    std::bitset<static_cast<size_t>(KeyCode::COUNT)> m_keys, m_keyEdges;
    std::bitset<static_cast<size_t>(PadButton::COUNT)> m_pad, m_padEdges;
    Vector2 m_stick{0};
};

} // namespace platform
