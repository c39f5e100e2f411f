/*
 * Returns the connector to its parent's origin before measuring, so facing and length share one
 * starting point.
 */
#include "gameplay/SDSnakeConnectLine.h"

#include "platform/core/GameObject.h"

namespace Snake {

using namespace platform;

void SDSnakeConnectLine::SetTarget(Transform* tm) {
    m_target = tm;
    gameObject().SetActive(tm != nullptr);
}

void SDSnakeConnectLine::OnUpdate() {
    if (!m_target) return;
    Transform& t = transform();
    t.SetLocalPosition(Vector3(0));
    const Vector3 p = t.position(), q = m_target->position();
    const float d = glm::distance(p, q);
    // Too close to have a direction: keep the last facing.
    if (d >= 0.001f) t.LookAt(q, Vector3(0, 0, 1));
    Vector3 s = t.localScale();
    // A distance of 3 gives a z scale of 1.5; the thickness in x and y is kept.
    s.z = d * 0.5f;
    t.SetLocalScale(s);
}

} // namespace Snake
