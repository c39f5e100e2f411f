/*
 * Looks up the part's own index in the head's list once, then uses it in each fixed step to find
 * the part in front and snap to that part's mark. The list must therefore be filled before Start
 * runs, and later changes to it do not update myOrder.
 */
#include "gameplay/SnakeBody.h"

#include "gameplay/SnakeMovement.h"
#include "gameplay/SnakeTarget.h"
#include "platform/core/GameObject.h"

namespace Snake {

using namespace platform;

void SnakeBody::Start() {
    myOrder = -1;
    const SnakeMovement* chain = head ? head->gameObject().GetComponent<SnakeMovement>() : nullptr;
    if (!chain) return;
    for (size_t i = 0; i < chain->bodyParts.size(); ++i)
        if (chain->bodyParts[i].get() == &transform()) myOrder = static_cast<int>(i);
}

void SnakeBody::FixedUpdate() {
    if (!head || myOrder < 0) return;
    const Transform* front = head.get();
    if (myOrder > 0) {
        const SnakeMovement* chain = head->gameObject().GetComponent<SnakeMovement>();
        // The part in front has index myOrder - 1, so myOrder may equal the size: order 3 of 3
        // parts reads index 2.
        if (!chain || static_cast<size_t>(myOrder) > chain->bodyParts.size()) return;
        front = chain->bodyParts[static_cast<size_t>(myOrder) - 1].get();
    }
    const SnakeTarget* mark = front ? front->gameObject().GetComponent<SnakeTarget>() : nullptr;
    if (!mark || !mark->m_target) return;
    transform().SetPosition(mark->m_target->position());
    // Turned after the move, since the facing depends on the new position.
    transform().LookAt(head->position());
}

} // namespace Snake
