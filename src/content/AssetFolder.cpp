#include "content/AssetFolder.h"

#include <filesystem>
#include <fstream>

namespace content {

namespace fs = std::filesystem;

namespace {
// The files every start reads; each is checked in depth by its own loader.
constexpr const char* REQUIRED[] = {"obstacles.json", "skins.json", "Text/Eng/Menu.txt"};
} // namespace

std::optional<std::string> AssetFolder::Problem(const std::string& dir) {
    std::error_code ec;
    if (dir.empty() || !fs::is_directory(dir, ec)) return "the assets folder " + dir + " is missing";
    for (const char* name : REQUIRED) {
        const fs::path p = fs::path(dir) / name;
        if (!fs::is_regular_file(p, ec))
            return "the assets folder " + dir + " is damaged: " + name + " is missing";
        std::ifstream in(p, std::ios::binary);
        char c;
        if (!in || !in.get(c))
            return "the assets folder " + dir + " is damaged: " + name + " is empty or unreadable";
    }
    return std::nullopt;
}

} // namespace content
