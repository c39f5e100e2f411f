// The game scene's game manager: owns the skin resources and makes sure free skins are owned; the
// rewarded-video bookkeeping comes from its base.
#pragma once
#include "gameplay/SDResourcesManager.h"
#include "services/ZuvGameManager.h"

namespace Snake {

class SDGameManager : public Zuv::ZuvGameManager {
public:
    enum class VideoPlace { Revive = 0, ReplayBonusLevel = 1, FreeCoins = 2 };

    static inline SDGameManager* I = nullptr; // set when created, never cleared by design

    void Awake() override;
    void OnDestroy() override;
    void AddCoins(int) {}

    platform::Ref<SDResourcesManager> m_rsManager;
};

} // namespace Snake
