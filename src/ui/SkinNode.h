// The list nodes of the skins page: one snake skin (icon, state text, tick, lock frame, and the unlock
// condition with its progress) or one vortex skin (icon and tick).
#pragma once
#include "progress/PipeSkin.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "progress/SkinCondition.h"

namespace platform {
class GameObject;
class Image;
class Label;
} // namespace platform

namespace Zuv {

class SkinNode final : public platform::Component {
public:
    int m_id = 0;
    platform::Ref<platform::Image> m_icon;
    platform::Ref<platform::Label> m_priceText; // rich text: price or state
    platform::Ref<platform::Image> m_frameImage;
    platform::Ref<platform::GameObject> m_tickIcon;
    platform::Ref<platform::GameObject> m_lockFrame;
    platform::Ref<platform::Label> m_nameText;
    // The unlock condition beyond the price ("Level passed" and "4/10"), shown while not owned.
    platform::Ref<platform::Label> m_conditionText;
    platform::Ref<platform::Image> m_conditionBar;        // filled to the condition's progress
    platform::Ref<platform::GameObject> m_conditionTrack; // the bar's empty track
    float m_iconScale = 1;                                // the icon's size over its native size
    SkinCondition m_contidion;

    void SetCondition(const SkinCondition& c);
    const SkinCondition& GetCondition() const { return m_contidion; }
    void UpdateCondition() { SetCondition(m_contidion); }
    bool IsUsing() const;
    bool IsUnlocked() const;
    // A level condition not yet met keeps the skin from being bought.
    bool IsGated() const { return m_contidion.IsProgressContidion() && !m_contidion.ShouldUnlock(); }

    // "Level passed 4/10", "Come back tomorrow 0/1", "In daily reward"; empty without a condition.
    static std::string ConditionText(const SkinCondition& c);
};

class BGSkinNode final : public platform::Component {
public:
    int m_id = 0;
    platform::Ref<platform::Image> m_icon;
    platform::Ref<platform::Image> m_frameImage;
    platform::Ref<platform::GameObject> m_tickIcon;
    platform::Ref<platform::Label> m_nameText;
    float m_iconScale = 1; // the icon's size over its native size

    void UpdateStatus(const Snake::PipeSkin& p);
    bool IsUsing() const;
    bool IsUnlocked() const { return true; }
};

} // namespace Zuv
