// The answers of a message box; each value also indexes its caption key in the text table.
#pragma once
#include <cstdint>

namespace Zuv {

enum class MB : int32_t {
    INVALID = -1, // no such button
    YES = 0,
    NO,
    OK,
    CANCEL,
    QUIT,
    CONTINUE,
    RETRY,
    LATER,
    RATE,
    WATCH,
    COUNT
};

// "YES", "INVALID", ...: for the debug log.
const char* MBName(MB mb);

} // namespace Zuv
