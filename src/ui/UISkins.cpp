/*
 * Paints the skin nodes from the saved data and turns clicks into purchases and choices. A click
 * changes only the saved data or the tab flag, and UpdateInfos then repaints nodes, frames and
 * tabs from that state. Catalogue entries are matched to nodes by list position, while ownership
 * and current choice are looked up by the node's own id.
 */
#include "ui/UISkins.h"
#include "ui/theLocalizer.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "progress/SDResourcesManager.h"
#include "progress/UserStorage.h"
#include "ui/MenuServices.h"
#include "ui/RadiusRaycaster.h"
#include "ui/ScrollRectSnap_CS.h"
#include "ui/SkinNode.h"
#include "ui/UIHandler.h"

namespace Zuv {

using namespace platform;

// A catalogue set on the page wins over the live one. The hook is asked again on each call, and
// the result may be null, so callers check it.
Snake::SDResourcesManager* UISkins::Catalogue() const {
    if (m_rsManager) return m_rsManager.get();
    if (auto& live = MenuServices::hooks().skinCatalogue) return live();
    return nullptr;
}

void UISkins::UpdateInfos() {
    Snake::SDResourcesManager* rs = Catalogue();
    // A mismatch in either list rebuilds through one call that gets both counts: 12 snake nodes
    // against 13 conditions is enough. Without a catalogue or a builder the present nodes stay,
    // hence the index checks in the loops below.
    if (rs && m_buildNodes &&
        (m_skinNodes.size() != rs->m_skinsCondition.size() || m_bgNodes.size() != rs->m_pipeSkins.size())) {
        m_buildNodes(*this, rs->m_skinsCondition.size(), rs->m_pipeSkins.size());
        UpdateButtonOnClickedListenter(true); // the new nodes' buttons answer to this page too
    }
    const SaveData& data = UserStorage::Data();
    for (size_t i = 0; i < m_skinNodes.size(); ++i) {
        SkinNode* node = m_skinNodes[i].get();
        if (!node) continue;
        if (rs && i < rs->m_skinsCondition.size()) node->SetCondition(rs->m_skinsCondition[i]);
        // The skin in use is tested before ownership, so an owned skin that is also worn gets the
        // "using" frame; a locked one gets no override.
        if (Image* frame = node->m_frameImage.get())
            frame->SetOverrideSprite(data.IsCurrentSkin(node->m_id) ? m_usingFrameSpr
                                     : data.IsSkinOwned(node->m_id) ? m_unlockedFrameSpr
                                                                    : nullptr);
    }
    for (size_t i = 0; i < m_bgNodes.size(); ++i) {
        BGSkinNode* node = m_bgNodes[i].get();
        if (!node) continue;
        if (rs && i < rs->m_pipeSkins.size()) node->UpdateStatus(rs->m_pipeSkins[i]);
        if (Image* frame = node->m_frameImage.get())
            frame->SetOverrideSprite(data.IsCurrentVortex(node->m_id) ? m_usingFrameSpr : nullptr);
    }
    // Both bars and both lists follow the one flag, so exactly one tab is marked and its list
    // active.
    if (m_trailsBar) m_trailsBar->SetOverrideSprite(m_showTrailsList ? m_selectedBar : nullptr);
    if (m_vortexBar) m_vortexBar->SetOverrideSprite(m_showTrailsList ? nullptr : m_selectedBar);
    if (m_trailsList) m_trailsList->SetActive(m_showTrailsList);
    if (m_vortexList) m_vortexList->SetActive(!m_showTrailsList);
}

void UISkins::Notice(const std::string& text) {
    if (MenuServices::hooks().showTextNotice) MenuServices::hooks().showTextNotice(text, theLocalizer::Tr(GOT_IT));
}

// The level gate comes before the price, so a gated skin reports the missing levels even to a
// player who is also short of diamonds. A refusal leaves the balance untouched. At a price of 100,
// a balance of 100 is enough and 99 is not. Success makes the skin owned but does not put it on;
// that takes another click.
bool UISkins::Buy(SkinNode& node) {
    SaveData& data = UserStorage::Data();
    const int price = node.GetCondition().Coins;
    if (node.IsGated()) {
        Notice(theLocalizer::Tr("NOTICE_PASS_LEVELS", {std::to_string(node.GetCondition().LevelPassed)}));
        return false;
    }
    if (data.m_diamond < price) {
        Notice(theLocalizer::Tr(NOT_ENOUGH));
        return false;
    }
    data.RemoveDiamonds(price);
    data.SetSkinOwned(node.m_id);
    return true;
}

// "VortexSkinButton" is tested before "SkinButton", which it contains.
void UISkins::OnButtonClicked(Button& button) {
    UIPage::OnButtonClicked(button);
    const std::string& name = button.gameObject().name();
    if (name == "BackButton") {
        if (UIHandler* ui = UIHandler::I()) ui->PopMenu();
        return;
    }
    if (name.find("VortexSkinButton") != std::string::npos) {
        auto* node = button.GetComponent<BGSkinNode>();
        if (!node) return;
        if (m_vortexCarousel) m_vortexCarousel->OnItemClick(button.GetComponent<RectTransform>());
        // Vortex skins have no price or ownership check here: a click chooses at once.
        UserStorage::Data().SetVortexSkin(node->m_id);
    } else if (name.find("SkinButton") != std::string::npos) {
        auto* node = button.GetComponent<SkinNode>();
        if (!node || node->IsUsing()) return;
        if (node->IsUnlocked())
            UserStorage::Data().SetCurrentSkin(node->m_id);
        else if (!Buy(*node))
            return;
    } else if (name == "TrailsButton") {
        m_showTrailsList = true;
    } else if (name == "VortexButton") {
        m_showTrailsList = false;
    } else {
        // Other buttons change nothing shown here, so the repaint is skipped.
        return;
    }
    UpdateInfos();
}

void UISkins::OnBackButtonDown() {
    if (m_raycaster && !m_raycaster->enabled()) return; // a notice above has the back key
    UIPage::OnBackButtonDown();
    if (UIHandler* ui = UIHandler::I()) ui->PopMenu();
}

} // namespace Zuv
