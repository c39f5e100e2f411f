/*
 * Walks from the last stamp point toward the current position in steps of drawDelta, casts a ray
 * down at each step and passes hits to the segment's IndentDraw. Travel shorter than a step stays
 * pending for a later frame, so slow movement still adds up to a stamp.
 */
#include "gameplay/IndentActor.h"

#include "gameplay/IndentDraw.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace Snake {

using platform::Vector3;

void IndentActor::Start() { _prevDrawPos = transform().position(); }

Vector3 IndentActor::GetDownVector() const { return m_player ? m_player() : Vector3(0, -1, 0); }

void IndentActor::Update() {
    const Vector3 p = transform().position();
    Vector3 v = p - _prevDrawPos;
    float len = glm::length(v);
    if (len < drawDelta) return;
    if (drawDelta <= 0.001f) {
        // No spacing to walk: one stamp where the head is.
        _prevDrawPos = p;
        len = 0;
    }
    const float maxTravel = drawDelta * static_cast<float>(m_maxStampsPerFrame);
    if (len > maxTravel) {
        // After a jump only the last stretch is walked: 0.2 spacing and 64 stamps cover the final
        // 12.8 units.
        _prevDrawPos = p - v / len * maxTravel;
        v = p - _prevDrawPos;
        len = maxTravel;
    }
    const Vector3 down = GetDownVector();
    // A head 0.5 ahead at 0.2 spacing casts at 0.2 and 0.4, and the remaining 0.1 waits.
    do {
        const float step = std::min(len, drawDelta);
        const Vector3 origin = step <= 0.001f ? p : _prevDrawPos + v / len * step;
        platform::RaycastHit hit;
        if (platform::Physics::Raycast(origin, down, hit, m_rayLength, m_layers)) {
            IndentDraw* draw = hit.collider ? hit.collider->gameObject().GetComponent<IndentDraw>() : nullptr;
            // Returning before _prevDrawPos moves is what makes the retry start from the same
            // point; a ray that hits nothing does advance it.
            if (!draw) return; // something else is in the way: try again next frame
            draw->IndentAt(hit);
        }
        _prevDrawPos = origin;
        v = p - origin;
        len = glm::length(v);
    } while (len >= drawDelta && drawDelta > 0.001f);
}

} // namespace Snake
