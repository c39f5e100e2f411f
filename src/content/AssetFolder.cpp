#include "content/AssetFolder.h"

#include <filesystem>
#include <fstream>

namespace content {

namespace fs = std::filesystem;

namespace {
// The files no start can do without; each is checked in depth by its own loader. Skins, texts and
// sounds are not here: the game falls back without them (with one line).
struct Required {
    const char* name;
    const char* what;
};
constexpr Required REQUIRED[] = {{"obstacles.json", "the ring catalogue "}};
} // namespace

std::optional<std::string> AssetFolder::Problem(const std::string& dir) {
    std::error_code ec;
    if (dir.empty() || !fs::is_directory(dir, ec)) return "the assets folder " + dir + " is missing";
    for (const Required& r : REQUIRED) {
        const fs::path p = fs::path(dir) / r.name;
        const std::string file = std::string(r.what) + r.name;
        if (!fs::is_regular_file(p, ec)) return "the assets folder " + dir + " is damaged: " + file + " is missing";
        std::ifstream in(p, std::ios::binary);
        char c;
        if (!in || !in.get(c))
            return "the assets folder " + dir + " is damaged: " + file + " is empty or unreadable";
    }
    return std::nullopt;
}

} // namespace content
