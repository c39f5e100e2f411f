/*
 * Maps resource names to files under the assets folder and reads them whole, as text or bytes.
 */
#include "platform/storage/Resources.h"

#include <filesystem>

#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"

namespace platform {

std::string Resources::FullPath(const std::string& path) { return Files::Join(Paths::AssetsPath(), path); }

std::optional<std::string> Resources::LoadText(const std::string& path) {
    // Resource names never climb out of the assets folder.
    if (path.find("..") != std::string::npos) return std::nullopt;
    // An extension already present is kept: "Text/Eng/Menu" gains ".txt", "data.json" stays as it
    // is.
    std::string p = std::filesystem::path(path).has_extension() ? path : path + ".txt";
    return Files::ReadAllText(FullPath(p));
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(const std::string& path) {
    // Matches two dots anywhere, so a name like "a..b" is refused too.
    if (path.find("..") != std::string::npos) return std::nullopt;
    return Files::ReadAllBytes(FullPath(path));
}

} // namespace platform
