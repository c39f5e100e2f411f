/*
 * Refreshes one entry of the skins list from a skin's data and the player's stored data.
 * SetCondition keeps a copy of the condition and rewrites the node's parts from it, so
 * UpdateCondition can repeat the same pass later. Whether a skin is in use or owned is read from
 * UserStorage at each call, not kept in the node. Widgets that are touched directly are tested
 * first, so a node may leave them unset.
 */
#include "ui/SkinNode.h"
#include "ui/theLocalizer.h"
#include "ui/ZuvLocalizedText.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "progress/UserStorage.h"
#include "ui/UIDiamondText.h"

namespace Zuv {

using namespace platform;

namespace {
// The icon at the sprite's native size times `scale`, its sprite made once per texture.
void ShowIcon(Image* img, const TexturePtr& tex, float scale) {
    if (!img) return;
    const SpritePtr& cur = img->sprite();
    // Textures are compared, not sprites, so repeated refreshes keep the sprite already shown.
    if (tex && (!cur || cur->texture() != tex)) img->SetSprite(Sprite::Create(tex));
    if (!tex) img->SetSprite(nullptr);
    if (tex)
        if (RectTransform* r = img->rectTransform())
            r->SetSizeDelta(Vector2(static_cast<float>(tex->width()), static_cast<float>(tex->height())) *
                            scale);
}
} // namespace

std::string SkinNode::ConditionText(const SkinCondition& c) {
    // The title of the condition alone: the price is shown on its own line.
    SkinCondition cond = c;
    cond.Coins = -1;
    // The same choice as the condition's own title, in the player's language.
    const std::string english = cond.GetTitle();
    // The English title only tells whether there is a condition to name. The daily reward flag is
    // tested before the consecutive days, and a passed level is what remains.
    const std::string title = english.empty()          ? english
                              : cond.InDailyReward     ? theLocalizer::Tr("SKINS_DAILY")
                              : cond.ConsecutiveDays > 0 ? theLocalizer::Tr("SKINS_TOMORROW")
                                                       : theLocalizer::Tr("SKINS_LEVEL_PASSED");
    const std::string progress = cond.GetProgressString();
    if (title.empty() || progress.empty()) return title;
    return title + " " + progress;
}

void SkinNode::SetCondition(const SkinCondition& c) {
    // UpdateCondition passes m_contidion itself; the address test skips that self-copy.
    if (&c != &m_contidion) m_contidion = c;
    ShowIcon(m_icon.get(), m_contidion.m_icon, m_iconScale);
    const bool using_ = IsUsing(), owned = IsUnlocked();
    if (m_tickIcon) m_tickIcon->SetActive(using_);
    if (m_lockFrame) m_lockFrame->SetActive(!owned);
    if (using_ || owned)
        ZuvLocalizedText::Set(m_priceText.get(), using_ ? "SKINS_USING" : "SKINS_UNLOCKED");
    else
        ZuvLocalizedText::SetPlain(m_priceText.get(), UIDiamondText::GetPriceText(m_contidion.Coins));
    ZuvLocalizedText::Set(m_nameText.get(), "SKIN_" + m_contidion.Name, {}, m_contidion.Name);
    // An owned skin gets an empty string, which also hides the label below.
    const std::string condition = owned ? std::string() : ConditionText(m_contidion);
    if (m_conditionText) {
        m_conditionText->SetText(condition);
        m_conditionText->gameObject().SetActive(!condition.empty());
    }
    const bool progress = !owned && m_contidion.IsProgressContidion();
    if (m_conditionTrack) m_conditionTrack->SetActive(progress);
    if (m_conditionBar) {
        m_conditionBar->gameObject().SetActive(progress);
        m_conditionBar->SetFillAmount(m_contidion.GetPercentage());
    }
}

bool SkinNode::IsUsing() const {
    return m_id == UserStorage::Data().m_currentSkin;
}

bool SkinNode::IsUnlocked() const {
    return UserStorage::Data().IsSkinOwned(m_id);
}

// Set m_id first: the tick depends on it, not on p.
void BGSkinNode::UpdateStatus(const Snake::PipeSkin& p) {
    ShowIcon(m_icon.get(), p.m_icon, m_iconScale);
    if (m_tickIcon) m_tickIcon->SetActive(IsUsing());
    ZuvLocalizedText::Set(m_nameText.get(), "SKIN_" + p.m_name, {}, p.m_name);
}

bool BGSkinNode::IsUsing() const {
    return m_id == UserStorage::Data().m_vortexSkin;
}

} // namespace Zuv
