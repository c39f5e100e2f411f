// The game's data folder as a whole: before anything else runs, the game checks that the folder exists
// and holds the files every run reads, so a broken install fails with one clear line instead of a
// half-built scene.
#pragma once
#include <optional>
#include <string>

namespace content {

class AssetFolder {
public:
    // What is wrong with the assets folder `dir` in a few words, or nothing when it is usable.
    static std::optional<std::string> Problem(const std::string& dir);
};

} // namespace content
