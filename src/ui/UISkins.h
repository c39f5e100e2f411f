// The skins page over the waiting snake: buy and choose snake skins with diamonds on the "trails" tab,
// choose the track's look on the "vortex" tab. Choices apply to the snake and the tube at once.
#pragma once
#include <functional>
#include <vector>

#include "platform/ui/Sprite.h"
#include "ui/UIPage.h"

namespace Snake {
class SDResourcesManager;
}

namespace Zuv {

class BGSkinNode;
class ScrollRectSnap_CS;
class SkinNode;

class UISkins final : public UIPage {
public:
    static constexpr const char* NOT_ENOUGH = "NOTICE_NOT_ENOUGH_COINS"; // text keys
    static constexpr const char* GOT_IT = "NOTICE_GOT_IT";

    // The game scene's catalogue; unset, the live game manager's is used (the page outlives scenes).
    platform::Ref<Snake::SDResourcesManager> m_rsManager;
    std::vector<platform::Ref<SkinNode>> m_skinNodes;
    std::vector<platform::Ref<BGSkinNode>> m_bgNodes;
    platform::SpritePtr m_unlockedFrameSpr, m_usingFrameSpr;
    platform::Ref<platform::GameObject> m_trailsList, m_vortexList;
    bool m_showTrailsList = true;
    platform::Ref<platform::Image> m_trailsBar, m_vortexBar;
    platform::SpritePtr m_selectedBar;
    platform::Ref<ScrollRectSnap_CS> m_vortexCarousel; // optional: glides a chosen vortex node to the middle
    // Makes nodes for that many snake and vortex skins when the lists do not match the catalogue.
    std::function<void(UISkins&, size_t snakeSkins, size_t vortexSkins)> m_buildNodes;

    void UpdateInfos();
    void OnButtonClicked(platform::Button& button) override;
    void OnEnable() override { UpdateInfos(); }
    void OnBackButtonDown() override;
    void Update() override { UIPage::Update(); }

private:
    Snake::SDResourcesManager* Catalogue() const;
    // False when the purchase was refused (the notice is shown instead).
    bool Buy(SkinNode& node);
    void Notice(const std::string& text);
};

} // namespace Zuv
