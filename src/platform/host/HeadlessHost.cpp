#include "platform/host/HeadlessHost.h"

#include "platform/sdk/AdsNetwork.h"

namespace platform {

HeadlessHost::HeadlessHost(Engine& engine, float frameTime) : m_engine(engine), m_frameTime(frameTime) {
    m_engine.SetInputSource(&m_gate);
}

HeadlessHost::~HeadlessHost() {
    if (m_engine.inputSource() == &m_gate) m_engine.SetInputSource(nullptr);
}

// Fixed frames run far faster than the clock, so work the ad network already has due is let finish
// first: the same run shows the same ads on a busy machine as on an idle one.
void HeadlessHost::Tick() {
    if (AdsNetwork* ads = AdsNetwork::GetIfMade()) ads->Settle();
    m_engine.Tick(m_frameTime);
}

void HeadlessHost::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        Tick();
}

bool HeadlessHost::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        Tick();
    }
    return pred();
}

} // namespace platform
