/*
 * Holds the ad identifiers in one function-local object, built from build settings on first use
 * and handed out for reading or changing.
 */
#include "services/AdUnitIds.h"

namespace Zuv {

AdUnitIds& AdUnitIds::Current() {
    static AdUnitIds ids{
        VORLIX_AD_APP_ID, VORLIX_AD_BANNER_ID,     VORLIX_AD_INTERSTITIAL_ID, VORLIX_AD_REWARDED_ID, "",
        AD_POS::Bottom,   VORLIX_AD_TEST_DEVICE_1, VORLIX_AD_TEST_DEVICE_2};
    return ids;
}

} // namespace Zuv
