// What must hold before a session touches the player's data: the content the game cannot run without,
// and a data folder it can write and has to itself. Each returns 0 to go on, or the process exit code
// after printing one line on stderr.
#pragma once
#include <string>

namespace scenes {

// The ring catalogue must parse and let the generator build every difficulty the game reaches.
int CheckEssentialContent();
// `ephemeral`: play in a throw-away folder and keep nothing. Otherwise the data folder is made if
// missing, must be writable, and is locked for the rest of the process.
int OpenDataFolder(bool ephemeral);

} // namespace scenes
