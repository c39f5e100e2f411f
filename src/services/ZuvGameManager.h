// Base of the game scene's game manager: the bookkeeping of one rewarded video at a time, from the
// request to the moment the advertising layer reports it finished.
#pragma once
#include <cstdint>

#include "platform/core/Component.h"

namespace Zuv {

class ZuvGameManager : public platform::Component {
public:
    static inline ZuvGameManager* I = nullptr;
    static constexpr float REPORT_DELAY = 0.1f; // seconds between the finish and OnRewared

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Shows a rewarded video for place p; false (and nothing else changes) when none is loaded.
    bool ShowVideoAds(int32_t p, int32_t extraData);
    // The video ended; success when it was watched. Overrides call this base.
    virtual void OnRewared(bool success);
    bool IsShowingAds() const { return m_waittingForVideo; }

    int32_t m_videoAdsPosition = -1;  // the place in the game that asked for the current video
    int32_t m_videoAdsExtraData = -1; // the caller's data for that request
    bool m_waittingForVideo = false;
    float m_timeSinceFinished = 0; // seconds since the finish was seen
};

} // namespace Zuv
