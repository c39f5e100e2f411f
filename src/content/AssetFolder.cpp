#include "content/AssetFolder.h"

#include <filesystem>

namespace content {

namespace fs = std::filesystem;

namespace {
// What makes a folder the game's data; each file is checked in depth by its own loader, and the game can
// start without some of them.
constexpr const char* KNOWN[] = {"obstacles.json", "skins.json", "Text"};
} // namespace

std::optional<std::string> AssetFolder::Problem(const std::string& dir) {
    std::error_code ec;
    if (dir.empty() || !fs::is_directory(dir, ec)) return "the assets folder " + dir + " is missing";
    for (const char* name : KNOWN)
        if (fs::exists(fs::path(dir) / name, ec)) return std::nullopt;
    return "the assets folder " + dir + " is damaged: it holds none of the game's data";
}

} // namespace content
