#include "platform/storage/DataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/storage/Paths.h"

namespace fs = std::filesystem;

namespace platform {

namespace {
std::string g_ephemeral;
}

bool DataFolder::UseEphemeral(std::string* error) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string dir = (base / "vorlix-ephemeral-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        if (error) *error = "cannot make a temporary data folder: " + std::string(std::strerror(errno));
        return false;
    }
    static const bool cleanAtExit = std::atexit(ReleaseEphemeral) == 0;
    (void)cleanAtExit;
    ReleaseEphemeral();
    g_ephemeral = dir;
    Paths::SetPersistentDataPath(dir);
    return true;
}

bool DataFolder::IsEphemeral() {
    return !g_ephemeral.empty();
}

void DataFolder::ReleaseEphemeral() {
    if (g_ephemeral.empty()) return;
    std::error_code ec;
    fs::remove_all(g_ephemeral, ec);
    g_ephemeral.clear();
}

} // namespace platform
