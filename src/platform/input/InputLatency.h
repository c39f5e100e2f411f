// Input-to-present latency, for `--stats`. The host says when the input of the frame about to run
// arrived and when a frame reached the screen; the game says when an input acted (the steering turned
// the snake) and when a frame's world first shows that. A sample runs from the input's arrival to the
// present of the first frame that shows it. One probe per engine; it never allocates.
#pragma once

namespace platform {

class InputLatency {
public:
    static InputLatency& Current(); // the current engine's

    // Host, before the frame runs: when its input arrived (seconds on the host's clock).
    void FrameInput(double arrivedAt) { m_frameArrival = arrivedAt; }
    // Game: this frame's input acted. Starts a sample unless one is under way.
    void Acted();
    // Game: the frame being made is the first to show the effect of the input that acted.
    void Shown();
    bool awaitingEffect() const { return m_state == State::Acted; }
    // Host, after the frame ran.
    void FrameDrawn();
    // Host, once the frame drawn last reached the screen: the sample it completes in milliseconds, or -1.
    double Presented(double at);

private:
    enum class State { Idle, Acted, Shown, Drawn };
    State m_state = State::Idle;
    double m_frameArrival = 0, m_arrival = 0;
};

} // namespace platform
