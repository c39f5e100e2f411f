// Packaged resources by path, as the game names them ("Text/Eng/Menu" -> assets/Text/Eng/Menu.txt).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Resources {
public:
    static std::optional<std::string> LoadText(const std::string& path); // adds ".txt" when no extension
    static std::optional<std::vector<uint8_t>> LoadBytes(const std::string& pathWithExtension);
    static std::string FullPath(const std::string& pathWithExtension);
};

} // namespace platform
