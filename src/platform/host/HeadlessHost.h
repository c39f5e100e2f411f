// Runs the engine without a window: fixed frame time (1/60 s by default), scripted input (pointer, keys and
// pad, with the keys steering and the pause holding presses back as on the desktop), no real clock, so
// runs repeat exactly.
#pragma once
#include <functional>

#include "platform/core/Engine.h"
#include "platform/input/InputGate.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/SteeringInput.h"

namespace platform {

class HeadlessHost {
public:
    explicit HeadlessHost(Engine& engine, float frameTime = 1.f / 60.f);
    ~HeadlessHost();

    void Step(int frames = 1);
    // Steps until pred() holds or maxFrames pass; true when pred held.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames);

    ScriptedInput& input() { return m_input; }
    Engine& engine() { return m_engine; }
    float frameTime() const { return m_frameTime; }

private:
    void Tick();
    Engine& m_engine;
    ScriptedInput m_input;
    SteeringInput m_steering{m_input}; // keys and pad steer through the same pointer
    InputGate m_gate{m_steering};      // what the engine samples: the pause card may hold presses back
    float m_frameTime;
};

} // namespace platform
