// The application icon, drawn from the game's own art on the CPU: the menu panel's rounded square, the
// tube seen down its axis, a coral ring with its gap, and the gold snake curling through the gap.
#pragma once
#include <string>

namespace content {

class AppIcon {
public:
    // Writes a size x size PNG; false when the file cannot be written.
    static bool Write(int size, const std::string& path);
};

} // namespace content
