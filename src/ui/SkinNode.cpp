#include "ui/SkinNode.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "progress/UserStorage.h"
#include "ui/UIDiamondText.h"

namespace Zuv {

using namespace platform;

namespace {
// The icon at the sprite's native size, its sprite made once per texture.
void ShowIcon(Image* img, const TexturePtr& tex) {
    if (!img) return;
    const SpritePtr& cur = img->sprite();
    if (tex && (!cur || cur->texture() != tex)) img->SetSprite(Sprite::Create(tex));
    if (!tex) img->SetSprite(nullptr);
    if (tex)
        if (RectTransform* r = img->rectTransform())
            r->SetSizeDelta({static_cast<float>(tex->width()), static_cast<float>(tex->height())});
}
} // namespace

std::string SkinNode::ConditionText(const SkinCondition& c) {
    // The title of the condition alone: the price is shown on its own line.
    SkinCondition cond = c;
    cond.Coins = -1;
    const std::string title = cond.GetTitle();
    const std::string progress = cond.GetProgressString();
    if (title.empty() || progress.empty()) return title;
    return title + " " + progress;
}

void SkinNode::SetCondition(const SkinCondition& c) {
    if (&c != &m_contidion) m_contidion = c;
    ShowIcon(m_icon.get(), m_contidion.m_icon);
    const bool using_ = IsUsing(), owned = IsUnlocked();
    if (m_tickIcon) m_tickIcon->SetActive(using_);
    if (m_lockFrame) m_lockFrame->SetActive(!owned);
    if (m_priceText)
        m_priceText->SetText(using_  ? "Using"
                             : owned ? "Unlocked"
                                     : UIDiamondText::GetPriceText(m_contidion.Coins));
    if (m_nameText) m_nameText->SetText(m_contidion.Name);
    const std::string condition = owned ? std::string() : ConditionText(m_contidion);
    if (m_conditionText) {
        m_conditionText->SetText(condition);
        m_conditionText->gameObject().SetActive(!condition.empty());
    }
    if (m_conditionBar) {
        m_conditionBar->gameObject().SetActive(!owned && m_contidion.IsProgressContidion());
        m_conditionBar->SetFillAmount(m_contidion.GetPercentage());
    }
}

bool SkinNode::IsUsing() const {
    return m_id == UserStorage::Data().m_currentSkin;
}

bool SkinNode::IsUnlocked() const {
    return UserStorage::Data().IsSkinOwned(m_id);
}

void BGSkinNode::UpdateStatus(const Snake::PipeSkin& p) {
    ShowIcon(m_icon.get(), p.m_icon);
    if (m_tickIcon) m_tickIcon->SetActive(IsUsing());
    if (m_nameText) m_nameText->SetText(p.m_name);
}

bool BGSkinNode::IsUsing() const {
    return m_id == UserStorage::Data().m_vortexSkin;
}

} // namespace Zuv
