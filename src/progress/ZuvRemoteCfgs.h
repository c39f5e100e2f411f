// The remotely tunable settings: ad pacing and rating prompts. Every read is a preference read with a
// built-in default; the remote values land in the preferences once a fetch has finished.
#pragma once
#include <cstdint>
#include <string>

namespace Zuv {

class ZuvRemoteCfgs {
public:
    static constexpr int32_t default_ad = 0;
    static constexpr int32_t first_ad_seconds = 40;
    static constexpr int32_t ad_frequency_seconds = 40;
    static constexpr int32_t first_ad_level = 1;
    static constexpr int32_t ad_frequency_levels = 1;
    static constexpr int32_t rating_pop_up = 2;
    static constexpr int32_t please_rate_pop_up = 5;

    static constexpr const char* remoteDefault_ad = "defaulf_ad";
    static constexpr const char* remoteFirst_ad_seconds = "first_ad_seconds";
    static constexpr const char* remoteAd_frequency_seconds = "ad_frequency_seconds";
    static constexpr const char* remoteFirst_ad_level = "first_ad_level";
    static constexpr const char* remoteAd_frequency_levels = "ad_frequency_levels";
    static constexpr const char* remote_rating_pop_up = "rating_pop_up";
    static constexpr const char* remote_please_rate_pop_up = "please_rate_pop_up";

    static int32_t GetDefaultAd();
    static void SetDefaultAd(int32_t v);
    static int32_t GetFirstAdSeconds();
    static void SetFirstAdSeconds(int32_t v);
    static int32_t GetAdFequencySeconds();
    static void SetAdFequencySeconds(int32_t v);
    static int32_t GetFirstAdLevel();
    static void SetFirstAdLevel(int32_t v);
    static int32_t GetAdFequencyLevels();
    static void SetAdFequencyLevels(int32_t v);
    static int32_t GetRatingPopUp();
    static void SetRatingPopUp(int32_t v);
    static int32_t GetPleaseRatePopUp();
    static void SetPleaseRatePopUp(int32_t v);

    // Registers the six remote keys with their current values as the client's defaults, through the
    // remote-settings manager's `addDefault`.
    using AddDefault = void (*)(const std::string& key, int32_t value);
    static void AddToRemote(AddDefault addDefault);
    // Copies the client's current values into the preferences (and logs each).
    static void UpdateFromRemote();
};

} // namespace Zuv
