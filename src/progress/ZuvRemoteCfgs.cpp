/*
 * Keeps the ad timing and rating prompt settings in the preferences, where a stored value takes
 * the place of the built-in default. One method hands the current values to a callback as the
 * defaults for the remote configuration; the other reads the client's answers and stores them, so
 * getter calls made afterwards return the fetched numbers. Nothing is cached in memory: the
 * getters go to the preferences each time.
 */
#include "progress/ZuvRemoteCfgs.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/sdk/RemoteConfigClient.h"
#include "platform/storage/Prefs.h"

namespace Zuv {

using platform::Prefs;

int32_t ZuvRemoteCfgs::GetDefaultAd() {
    // The constant serves only while the key is missing; a stored 0 counts as a value. The other
    // getters follow the same pattern.
    return Prefs::GetInt(remoteDefault_ad, default_ad);
}
void ZuvRemoteCfgs::SetDefaultAd(int32_t v) {
    Prefs::SetInt(remoteDefault_ad, v);
}
int32_t ZuvRemoteCfgs::GetFirstAdSeconds() {
    return Prefs::GetInt(remoteFirst_ad_seconds, first_ad_seconds);
}
void ZuvRemoteCfgs::SetFirstAdSeconds(int32_t v) {
    Prefs::SetInt(remoteFirst_ad_seconds, v);
}
int32_t ZuvRemoteCfgs::GetAdFequencySeconds() {
    return Prefs::GetInt(remoteAd_frequency_seconds, ad_frequency_seconds);
}
void ZuvRemoteCfgs::SetAdFequencySeconds(int32_t v) {
    Prefs::SetInt(remoteAd_frequency_seconds, v);
}
int32_t ZuvRemoteCfgs::GetFirstAdLevel() {
    return Prefs::GetInt(remoteFirst_ad_level, first_ad_level);
}
void ZuvRemoteCfgs::SetFirstAdLevel(int32_t v) {
    Prefs::SetInt(remoteFirst_ad_level, v);
}
int32_t ZuvRemoteCfgs::GetAdFequencyLevels() {
    return Prefs::GetInt(remoteAd_frequency_levels, ad_frequency_levels);
}
void ZuvRemoteCfgs::SetAdFequencyLevels(int32_t v) {
    Prefs::SetInt(remoteAd_frequency_levels, v);
}
int32_t ZuvRemoteCfgs::GetRatingPopUp() {
    return Prefs::GetInt(remote_rating_pop_up, rating_pop_up);
}
void ZuvRemoteCfgs::SetRatingPopUp(int32_t v) {
    Prefs::SetInt(remote_rating_pop_up, v);
}
int32_t ZuvRemoteCfgs::GetPleaseRatePopUp() {
    return Prefs::GetInt(remote_please_rate_pop_up, please_rate_pop_up);
}
void ZuvRemoteCfgs::SetPleaseRatePopUp(int32_t v) {
    Prefs::SetInt(remote_please_rate_pop_up, v);
}

// Passes what the getters return, not the bare constants, so a value stored by an earlier update
// becomes the default registered now. With 45 stored as the ad frequency in seconds, 45 is
// registered whatever the constant says.
void ZuvRemoteCfgs::AddToRemote(AddDefault addDefault) {
    addDefault(remoteFirst_ad_seconds, GetFirstAdSeconds());
    addDefault(remoteAd_frequency_seconds, GetAdFequencySeconds());
    addDefault(remoteFirst_ad_level, GetFirstAdLevel());
    addDefault(remoteAd_frequency_levels, GetAdFequencyLevels());
    addDefault(remote_rating_pop_up, GetRatingPopUp());
    addDefault(remote_please_rate_pop_up, GetPleaseRatePopUp());
}

void ZuvRemoteCfgs::UpdateFromRemote() {
    auto& client = platform::RemoteConfigClient::Get();
    // The client answers in 64 bits; the settings keep the low 32.
    auto read = [&](const char* key) {
        // Going through uint32_t drops the upper half and keeps the bit pattern: 4294967297
        // becomes 1, and 4294967295 becomes -1.
        return static_cast<int32_t>(static_cast<uint32_t>(client.GetLong(key)));
    };
    // These are the same keys that AddToRemote registers. A setting added here needs its line
    // there too, so that the client has a default for it.
    const int32_t firstLevel = read(remoteFirst_ad_level);
    const int32_t firstSeconds = read(remoteFirst_ad_seconds);
    const int32_t freqLevels = read(remoteAd_frequency_levels);
    const int32_t freqSeconds = read(remoteAd_frequency_seconds);
    const int32_t rating = read(remote_rating_pop_up);
    const int32_t pleaseRate = read(remote_please_rate_pop_up);
    using platform::Log;
    // The log shows the narrowed numbers, exactly as they are stored below.
    Log::Info("first_ad_level " + std::to_string(firstLevel));
    Log::Info("first_ad_seconds " + std::to_string(firstSeconds));
    Log::Info("ad_frequency_levels " + std::to_string(freqLevels));
    Log::Info("ad_frequency_seconds " + std::to_string(freqSeconds));
    Log::Info("rating_pop_up " + std::to_string(rating));
    Log::Info("please_rate_pop_up " + std::to_string(pleaseRate));
    // Each value is stored as it came, zero and negative ones included, and replaces what an
    // earlier update left.
    SetFirstAdLevel(firstLevel);
    SetFirstAdSeconds(firstSeconds);
    SetAdFequencyLevels(freqLevels);
    SetAdFequencySeconds(freqSeconds);
    SetRatingPopUp(rating);
    SetPleaseRatePopUp(pleaseRate);
}

} // namespace Zuv
