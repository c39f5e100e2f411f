// One app the game may promote: its short name, store package and cached video, and whether the
// device has it installed (once found installed, it stays so for the run).
#pragma once
#include <optional>
#include <string>

namespace Zuv {

class AppInfo {
public:
    AppInfo() = default;
    AppInfo(std::string name, std::string bundleID, std::string videoPath)
        : m_name(std::move(name)), m_bundleID(std::move(bundleID)), m_videoPath(std::move(videoPath)) {}

    std::string m_name;
    std::string m_bundleID;
    std::optional<std::string> m_videoPath; // the cached video file
    bool m_installed = false;

    const std::string& GetBundleID() const { return m_bundleID; }
    std::string GetStoreLink() const;
    bool IsAppInstalled();
};

} // namespace Zuv
