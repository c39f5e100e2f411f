// One launch after its options are applied: the tools that print and exit, the checks before the
// player's data is touched, and the session itself in the window or headless, recorded, played back or
// plain. Returns the process exit code.
#pragma once
#include "app/LaunchOptions.h"

namespace app {

int RunSession(LaunchOptions opt);

} // namespace app
