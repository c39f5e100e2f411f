/*
 * Holds the current rewarded-ads object in one pointer and answers with an inert object while it
 * is null.
 */
#include "services/IRewardedAds.h"

namespace Zuv {

namespace {

class NoRewardedAds final : public IRewardedAds {
public:
    bool IsRewardBasedVideoLoaded() override { return false; }
    void ShowRewardBasedVideo(bool) override {}
    bool IsRewaredVideoFinished() override { return false; }
    bool IsRewaredVideoShown() override { return false; }
    void ResetRewardedVideoFlags() override {}
    void RequestRewaredVideo() override {}
};

NoRewardedAds g_none;
IRewardedAds* g_current = nullptr;

} // namespace

IRewardedAds& IRewardedAds::Get() { return g_current ? *g_current : g_none; }

// The pointer is not owned: an object must be unregistered before it is destroyed, or Get would
// return a dangling reference.
void IRewardedAds::Set(IRewardedAds* ads) { g_current = ads; }

} // namespace Zuv
