#include "platform/host/HeadlessHost.h"

namespace platform {

HeadlessHost::HeadlessHost(Engine& engine, float frameTime) : m_engine(engine), m_frameTime(frameTime) {
    m_engine.SetInputSource(&m_gate);
}

HeadlessHost::~HeadlessHost() {
    if (m_engine.inputSource() == &m_gate) m_engine.SetInputSource(nullptr);
}

void HeadlessHost::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        m_engine.Tick(m_frameTime);
}

bool HeadlessHost::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        m_engine.Tick(m_frameTime);
    }
    return pred();
}

} // namespace platform
