#include "platform/device/Device.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/core/Log.h"

namespace platform {

namespace {
std::unique_ptr<Device>& Slot() {
    static std::unique_ptr<Device> device;
    return device;
}
} // namespace

Device& Device::Get() {
    auto& d = Slot();
    if (!d) {
        d = std::make_unique<Device>();
        const char* off = std::getenv("VORLIX_OFFLINE");
        d->m_offline = off && std::strcmp(off, "1") == 0;
    }
    return *d;
}

void Device::Set(std::unique_ptr<Device> device) {
    Slot() = std::move(device);
}

void Device::Vibrate() {
    ++m_vibrateCount;
    Log::Info("Device: vibrate");
    if (m_rumble) m_rumble();
}

NetworkReachability Device::internetReachability() const {
    return m_offline ? NetworkReachability::NotReachable : NetworkReachability::ReachableViaLocalAreaNetwork;
}

void Device::OpenURL(const std::string& url) {
    m_openedUrls.push_back(url);
    Log::Info(Str("Device: open ", url));
    // Only well-formed web and store addresses leave the game.
    bool web =
        url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 || url.rfind("market://", 0) == 0;
    if (m_canOpenExternally && web) SDL_OpenURL(url.c_str());
}

bool Device::IsAppInstalled(const std::string& packageId) const {
    for (const std::string& id : m_installedApps)
        if (id == packageId) return true;
    return false;
}

} // namespace platform
