// Plugs the game's services into the menus: the leaderboard page's rows and button, the store link.
#pragma once

namespace scenes {

// Sets the menu hooks that need the player records and the game services; safe to call on every load.
void WireMenuServices();

} // namespace scenes
