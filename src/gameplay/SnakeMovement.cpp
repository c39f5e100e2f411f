/*
 * Pushes the follow time to the parts again in each fixed step, so a changed value reaches them
 * without a restart, then measures the head's movement.
 */
#include "gameplay/SnakeMovement.h"

#include "gameplay/SnakeBody.h"
#include "platform/core/GameObject.h"

namespace Snake {

using namespace platform;

void SnakeMovement::FixedUpdate() {
    for (auto& part : bodyParts)
        if (part)
            if (auto* body = part->gameObject().GetComponent<SnakeBody>())
                body->overTime = bodyPartOverTimeFollow;
    const Vector3 p = transform().position();
    // A plain distance, not divided by time; the first step gives 0 because lastFrame holds no
    // real position yet.
    velocity = m_measured ? glm::distance(p, lastFrame) : 0.f;
    lastFrame = p;
    m_measured = true;
}

} // namespace Snake
