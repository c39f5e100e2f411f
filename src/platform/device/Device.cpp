#include "platform/device/Device.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/ServiceSlot.h"

namespace platform {

Device& Device::Get() {
    return ServiceSlot<Device>::Get([] {
        auto d = std::make_unique<Device>();
        const char* off = std::getenv("VORLIX_OFFLINE");
        d->m_offline = off && std::strcmp(off, "1") == 0;
        return d;
    });
}

void Device::Set(std::unique_ptr<Device> device) {
    ServiceSlot<Device>::Set(std::move(device));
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

void Device::OpenFolder(const std::string& path) {
    m_openedFolders.push_back(path);
    Log::Info(Str("Device: open folder ", path));
    if (!m_canOpenExternally || path.empty() || path.front() != '/') return;
    // A file address with every byte outside the unreserved set escaped, so no name reads as anything else.
    std::string url = "file://";
    static constexpr char HEX[] = "0123456789ABCDEF";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += HEX[c >> 4];
            url += HEX[c & 15];
        }
    }
    SDL_OpenURL(url.c_str());
}

bool Device::IsAppInstalled(const std::string& packageId) const {
    for (const std::string& id : m_installedApps)
        if (id == packageId) return true;
    return false;
}

} // namespace platform
