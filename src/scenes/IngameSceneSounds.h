// The sound table of the game: every named sound the run plays, synthesised, or read from
// assets/sounds/<name>.wav when such a file exists.
#pragma once
#include <vector>

#include "fx/SoundDesc.h"

namespace scenes {

// Built once per process.
const std::vector<Zuv::SoundDesc>& GameSounds();

} // namespace scenes
