// The game scene's game manager: owns the skin resources, makes sure free skins are owned, offers
// rewarded videos (bookkeeping in its base) and shows a loaded interstitial when the game quits.
#pragma once
#include "progress/SDResourcesManager.h"
#include "services/ZuvGameManager.h"

namespace Snake {

class SDGameManager : public Zuv::ZuvGameManager {
public:
    enum class VideoPlace { Revive = 0, ReplayBonusLevel = 1, FreeCoins = 2 };

    static inline SDGameManager* I = nullptr; // set when created, never cleared by design

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    void AddCoins(int) {}

    // Shows a rewarded video when one is loaded; otherwise tells the player and returns false.
    bool ShowVideoAds(VideoPlace p, int extraData);
    // The video has ended (success: watched to the end). No reward is paid here.
    void OnRewared(bool success) override;

    platform::Ref<SDResourcesManager> m_rsManager;
};

} // namespace Snake
