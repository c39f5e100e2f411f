// The player of the desktop stand-ins: the account name of the person at the computer.
#pragma once
#include <cstdlib>
#include <string>

namespace platform {

inline std::string LocalUserName() {
    const char* user = std::getenv("USER");
    return user && *user ? user : "Player";
}

} // namespace platform
