#include "platform/storage/Paths.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/SessionState.h"
#include "platform/storage/Files.h"

namespace fs = std::filesystem;

namespace platform {

namespace {
struct Folders {
    std::string dataDir;
    std::string assetsDir;
    bool dataDirChosen = false;
};
Folders& Session() { return SessionState::Current().Get<Folders>(); }

std::string DefaultDataDir() {
    if (const char* env = std::getenv("VORLIX_DATA_DIR"); env && *env) {
        Session().dataDirChosen = true;
        return env;
    }
    // An empty XDG_DATA_HOME counts as unset, as the XDG rules say; SDL would take it for the root.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && !*xdg)
        if (const char* home = std::getenv("HOME"); home && *home)
            return (fs::path(home) / ".local" / "share" / "Zuv" / "Vorlix").string() + "/";
    // SDL's pref path needs no video or window, so it is safe headless too.
    if (char* p = SDL_GetPrefPath("Zuv", "Vorlix")) {
        std::string s = p;
        SDL_free(p);
        return s;
    }
    return "./vorlix-data";
}

std::string DefaultAssetsDir() {
    if (const char* env = std::getenv("VORLIX_ASSETS_DIR"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // An installed game: <prefix>/games/vorlix (or bin/) with its data in <prefix>/share/vorlix.
        if (exe.parent_path().filename() == "games" || exe.parent_path().filename() == "bin")
            return (exe.parent_path().parent_path() / "share" / "vorlix").string();
        // A build tree: the assets folder of the source tree above the binary.
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path())
            if (fs::is_regular_file(dir / "assets" / "obstacles.json", ec) ||
                fs::is_directory(dir / "assets" / "Text", ec))
                return (dir / "assets").string();
    }
    return VORLIX_SOURCE_ASSETS_DIR;
}
} // namespace

const std::string& Paths::PersistentDataPath() {
    // Made by the session's data folder (DataFolder), never by asking: a read-only tool writes nothing.
    Folders& f = Session();
    if (f.dataDir.empty()) f.dataDir = DefaultDataDir();
    return f.dataDir;
}

void Paths::SetPersistentDataPath(std::string dir) {
    Folders& f = Session();
    f.dataDir = std::move(dir);
    f.dataDirChosen = !f.dataDir.empty();
}

bool Paths::DataPathIsPlatformDefault() {
    PersistentDataPath();
    return !Session().dataDirChosen;
}

const std::string& Paths::AssetsPath() {
    Folders& f = Session();
    if (f.assetsDir.empty()) f.assetsDir = DefaultAssetsDir();
    return f.assetsDir;
}

void Paths::SetAssetsPath(std::string dir) {
    Session().assetsDir = std::move(dir);
}

} // namespace platform
