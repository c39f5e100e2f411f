/*
 * Turns a message box answer into a fixed name.
 */
#include "ui/MB.h"

namespace Zuv {

const char* MBName(MB mb) {
    // Must follow the enum's order: RATE is 8 and reads NAMES[8].
    static const char* const NAMES[] = {"YES",      "NO",    "OK",    "CANCEL", "QUIT",
                                        "CONTINUE", "RETRY", "LATER", "RATE",   "WATCH"};
    const int i = static_cast<int>(mb);
    if (i >= 0 && i < static_cast<int>(MB::COUNT)) return NAMES[i];
    return i == static_cast<int>(MB::COUNT) ? "COUNT" : "INVALID";
}

} // namespace Zuv
