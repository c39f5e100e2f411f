// An item of a snap-scrolling carousel: grows toward the centre (its scale factor is set by the
// carousel) and counts how long it has been the current item.
#pragma once
#include "foundation/PreSet.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace platform {
class RectTransform;
class Transform;
} // namespace platform

namespace Zuv {

class UISnapItem : public PreSet {
public:
    int m_nID = -1;
    platform::Ref<platform::RectTransform> m_rectTM;
    platform::Transform* m_TM = nullptr;
    bool m_isCurrItem = false; // set by the carousel
    float m_scaleFactor = 1;   // set by the carousel
    platform::Vector3 m_orgScale{1};
    float m_timeSinceSelected = 0; // seconds

    float GetTimeSinceSelected() const { return m_timeSinceSelected; }

    void Awake() override;
    void SetUp(bool editor) override;
    void Update() override;
};

// Marks the items of a circular list.
class UICirScrollItem final : public platform::Component {};

} // namespace Zuv
