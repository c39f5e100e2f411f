// The game scene's game manager: owns the skin resources, makes sure free skins are owned, offers
// rewarded videos (bookkeeping in its base) and shows a loaded interstitial when the game quits.
#pragma once
#include "gameplay/SDResourcesManager.h"
#include "services/ZuvGameManager.h"

namespace Snake {

class SDGameManager : public Zuv::ZuvGameManager {
public:
    enum class VideoPlace { Revive = 0, ReplayBonusLevel = 1, FreeCoins = 2 };

    static inline SDGameManager* I = nullptr;         // set when created, never cleared by design
    static constexpr float VIDEO_RESULT_DELAY = 0.1f; // seconds between the video's end and its result

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    void AddCoins(int) {}

    // Shows a rewarded video when one is loaded; otherwise tells the player and returns false.
    bool ShowVideoAds(VideoPlace p, int extraData);
    // The video has ended (success: watched to the end). No reward is paid here.
    virtual void OnRewared(bool success);
    bool IsShowingAds() const { return m_waittingForVideo; }

    platform::Ref<SDResourcesManager> m_rsManager;
    int m_videoAdsPosition = -1;
    int m_videoAdsExtraData = -1;
    bool m_waittingForVideo = false;
    float m_timeSinceFinished = 0;
};

} // namespace Snake
