// A line of news along the top of the screen for a few seconds, over every page and taking no touches:
// for what the player should know without being stopped (progress that could not be saved).
#pragma once
#include <string>

namespace Zuv {

class StatusNotice {
public:
    static void Show(const std::string& text, float seconds = 6.f);
    static bool IsShown();
};

} // namespace Zuv
