/*
 * Builds the store link and hands web addresses to the device to open, reports connectivity and
 * measures signed angles in the xy plane. The functions keep no state, so they can be called in
 * any order.
 */
#include "foundation/ZuvHelper.h"

#include <cmath>

#include "platform/device/Device.h"

namespace Zuv {

namespace {
std::string Format(std::string fmt, const std::string& arg) {
    const std::string slot = "{0}";
    // The search resumes after the inserted text, so an argument that itself contains the slot is
    // not expanded again.
    for (size_t at = fmt.find(slot); at != std::string::npos; at = fmt.find(slot, at + arg.size()))
        fmt.replace(at, slot.size(), arg);
    return fmt;
}
} // namespace

std::string ZuvHelper::GetAppLink() { return Format(VORLIX_STORE_LINK_FORMAT, VORLIX_PACKAGE_ID); }

bool ZuvHelper::RateUs(bool force) {
    if (!force) return false;
    platform::Device::Get().OpenURL(GetAppLink());
    return true;
}

void ZuvHelper::MoreGames(const std::string& overrideLink) {
    platform::Device::Get().OpenURL(overrideLink.empty() ? std::string(VORLIX_MAKER_STORE_LINK) : overrideLink);
}

void ZuvHelper::LikeFacebook() { platform::Device::Get().OpenURL(VORLIX_SOCIAL_PAGE); }

bool ZuvHelper::IsOnline() {
    return platform::Device::Get().internetReachability() != platform::NetworkReachability::NotReachable;
}

float ZuvHelper::GetAngle(platform::Vector3 fromPos, platform::Vector3 toPos, platform::Vector3 forwardDir) {
    platform::Vector3 d = platform::Normalized(toPos - fromPos);
    platform::Vector3 side(forwardDir.y, -forwardDir.x, forwardDir.z); // forwardDir turned -90 degrees about z
    // Rounding can push the dot product just past 1, where acos gives NaN, hence the clamp.
    float a = std::acos(platform::Mathf::Clamp(glm::dot(d, forwardDir), -1.f, 1.f));
    // Counterclockwise is positive: with forward (0,1,0), a target to the right gives -90 and one
    // to the left +90.
    return glm::dot(d, side) > 0 ? -a * 57.29578f : a * 57.29578f;
}

} // namespace Zuv
