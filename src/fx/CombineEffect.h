// A group of particle systems played together once, at a point or following a transform; it switches
// itself off when every system has finished.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace platform {
class ParticleSystem;
}

namespace Zuv {

class CombineEffect : public platform::Component {
public:
    void Awake() override;
    // At pos, or at followObj's position + pos (kept as an offset) when followObj is given.
    void Play(platform::Vector3 pos, platform::Transform* followObj);
    void Play(); // where it stands
    void Stop(bool reset);
    bool IsPlaying() const { return m_isPlaying; }
    void Update() override;

    bool m_isPlaying = false;
    std::vector<platform::Ref<platform::ParticleSystem>> m_particles; // every system below it
    platform::Ref<platform::Transform> m_followObj;
    platform::Vector3 m_offsetPos{0};

private:
    void PlayAll();
};

} // namespace Zuv
