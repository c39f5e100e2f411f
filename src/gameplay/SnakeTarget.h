// One segment of the snake's body: the anchor the next segment follows, the travelling pulse and the
// pop-in of a newly grown segment.
#pragma once
#include "gameplay/SDSnakeBodySkin.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace Snake {

class SnakeTarget : public platform::Component {
public:
    static constexpr float BODY_SCALE_TIME = 0.45f; // one pulse, seconds
    static constexpr float BODY_SCALE_MAX = 0.5f;   // pulse amplitude factor

    void UpdateScale(); // once per fixed step
    void Scale();
    bool IsScaling() const { return m_timer >= 0 || m_isScaling; }
    bool IsScaleFinished() const { return m_timer < 0 || m_timer >= 0.1125f; }
    void SetNew();
    void SetTarget(platform::Transform* tg) { m_target = tg; }
    void SetID(int id) { m_id = id; }
    int GetID() const { return m_id; }
    void UpdateSkin();
    // One pulse driven per frame, for a segment outside a chain (the chain drives UpdateScale).
    platform::Routine OnScale();

    platform::Ref<platform::Transform> m_objHolder;  // the visual holder the pulse scales
    platform::Ref<platform::Transform> m_target;     // the segment created behind this one
    platform::Ref<platform::Transform> m_prevTarget; // anchor at this segment's back
    int m_id = -1;
    float m_timer = -1; // pulse clock; negative while resting
    platform::Vector3 m_orgScale{1};
    bool m_isNew = false;
    platform::Ref<SDSnakeBodySkin> m_skin;
    bool m_isScaling = false;

private:
    static float PulseScale(float timer);
    platform::Routine Appear();
};

} // namespace Snake
