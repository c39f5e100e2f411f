/*
 * Ties the game scene's manager to the menus and the adverts: a skin catalogue for the menus, a
 * notice when no rewarded video can be shown, and a loaded advert on quitting.
 */
#include "gameplay/SDGameManager.h"
#include "ui/theLocalizer.h"

#include "services/ZuvAdsHandler.h"
#include "services/ZuvAdsNotice.h"
#include "ui/MenuServices.h"

namespace Snake {

void SDGameManager::Awake() {
    ZuvGameManager::Awake();
    I = this;
    Zuv::MenuServices::hooks().skinCatalogue = []() -> SDResourcesManager* {
        return I && I->m_rsManager ? I->m_rsManager.get() : nullptr;
    };
    if (m_rsManager) m_rsManager->CheckFreeSkins();
}

// The live instance goes with its scene, so a reload never reaches a dead manager.
void SDGameManager::OnDestroy() {
    ZuvGameManager::OnDestroy();
    if (I == this) I = nullptr;
}

bool SDGameManager::ShowVideoAds(VideoPlace p, int extraData) {
    const bool shown = ZuvGameManager::ShowVideoAds(static_cast<int32_t>(p), extraData);
    if (!shown) {
        if (Zuv::MenuServices::hooks().showTextNotice)
            Zuv::MenuServices::hooks().showTextNotice(Zuv::theLocalizer::Tr("NOTICE_ADS_NOT_AVAILABLE"), Zuv::theLocalizer::Tr("MB_OK"));
        else
            Zuv::ZuvAdsNotice::Show(Zuv::theLocalizer::Tr("NOTICE_ADS_NOT_AVAILABLE"), Zuv::theLocalizer::Tr("MB_OK"));
    }
    return shown;
}

void SDGameManager::OnRewared(bool success) { ZuvGameManager::OnRewared(success); }

void SDGameManager::OnApplicationQuit() {
    // The instance pointer is read only while bInstalled is set; without it, or without a loaded
    // advert, quitting shows nothing.
    Zuv::ZuvAdsHandler* ads =
        Zuv::ZuvAdsHandler::Flags().bInstalled ? Zuv::ZuvAdsHandler::_instance : nullptr;
    if (ads && ads->IsInterstitialLoaded()) ads->ShowInterstitial(false, true);
}

} // namespace Snake
