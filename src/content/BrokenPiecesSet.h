// The pieces of one broken ring, as one copy the track's pool hands out. Each time the copy is switched on
// its pieces are laid out as made and switched on; each then flies off by itself (GravityObj). Once every
// piece has switched itself off, the copy goes back to its pool (switched off) or, without one, is destroyed.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace content {

class BrokenPiecesSet : public platform::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    std::vector<platform::Vector3> m_homePosition; // the pieces' local layout, restored on reuse
    std::vector<platform::Quaternion> m_homeRotation;
};

} // namespace content
