// `vorlix --play-level FILE`: plays one level file as the game would, in a throw-away data folder, so
// the player's save and preferences are never read or written.
#pragma once
#include <string>

namespace scenes {

// Checks the file and sets the session up to start on it. False (with every problem printed to
// stderr) when the file cannot be played.
bool PreparePlayLevel(const std::string& file);

} // namespace scenes
