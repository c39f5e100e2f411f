/*
 * Start grows the chain from the part already in the list, and Update then moves it from front to
 * back. The first part is driven by input; each later one closes a share of its gap to the part
 * ahead, which has already moved in the same frame. That order matters: walking the list backwards
 * would make each part chase an old position.
 */
#include "gameplay/SnakeMovementTemplate.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace Snake {

using namespace platform;

namespace {
constexpr float MAX_FOLLOW = 0.5f;   // a part closes at most half its gap in a frame
constexpr float DT_SMOOTHING = 0.2f; // share of a new frame time in the smoothed one
} // namespace

float SnakeMovementTemplate::HorizontalAxis() {
    float axis = Input::padStick().x;
    if (Input::GetKey(KeyCode::Right) || Input::GetKey(KeyCode::D)) axis += 1;
    if (Input::GetKey(KeyCode::Left) || Input::GetKey(KeyCode::A)) axis -= 1;
    // Opposite keys cancel out, and stick plus key cannot exceed full turn: 0.5 + 1 becomes 1.
    return Mathf::Clamp(axis, -1.f, 1.f);
}

void SnakeMovementTemplate::Start() {
    if (m_bodyParts.empty() || !m_bodyPartTemplate.valid()) return;
    // Counting starts at 1 for the part already present: a size of 5 adds four copies, each placed
    // on the last part and spread out later by the movement.
    for (int n = 1; n < m_beginSize; ++n) {
        const Transform* last = m_bodyParts.back().get();
        if (!last) break;
        GameObject* go = Instantiate(m_bodyPartTemplate, last->position(), last->rotation(), &transform());
        m_bodyParts.emplace_back(&go->transform());
    }
}

void SnakeMovementTemplate::Update() {
    if (m_bodyParts.empty() || !m_bodyParts[0]) return;
    const float dt = Time().deltaTime;
    // The first frame seeds the average; later ones move it a fifth of the way, so 0.016 followed
    // by a frame of 0.026 gives 0.018. A single slow frame thus causes no visible jump.
    m_smoothDt = m_smoothDt < 0 ? dt : m_smoothDt + (dt - m_smoothDt) * DT_SMOOTHING;
    const float speed = Input::GetKey(KeyCode::M) ? m_speed * 2 : m_speed;
    Transform& first = *m_bodyParts[0];
    // Moves before turning, so a turn changes the path from the next frame on.
    first.Translate(first.forward() * speed * m_smoothDt, Space::World);
    if (const float axis = HorizontalAxis(); axis != 0) first.Rotate(Vector3(0, m_rotSpeed * dt * axis, 0));
    for (size_t i = 1; i < m_bodyParts.size(); ++i) {
        m_currBodyPart = m_bodyParts[i];
        m_prevBodyPart = m_bodyParts[i - 1];
        // A missing part also halts the one behind it, which has nothing to follow.
        if (!m_currBodyPart || !m_prevBodyPart) continue;
        const Vector3 pos = m_currBodyPart->position(), front = m_prevBodyPart->position();
        m_dis = glm::distance(pos, front);
        // A zero spacing would divide by zero: the cap takes over.
        const float t =
            m_minDistance > 0 ? std::min(speed * m_dis * dt / m_minDistance, MAX_FOLLOW) : MAX_FOLLOW;
        // Only x and z come from the part in front; the height is the first part's.
        const Vector3 goal(front.x, first.position().y, front.z);
        m_currBodyPart->SetPositionAndRotation(
            Slerp(pos, goal, t), Slerp(m_currBodyPart->rotation(), m_prevBodyPart->rotation(), t));
    }
}

} // namespace Snake
