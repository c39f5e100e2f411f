// A one-button notice over everything ("ADS NOT AVAILABLE!" / "OK"), for when the menus offer no text
// notice page of their own.
#pragma once
#include <string>

namespace Zuv {

class ZuvAdsNotice {
public:
    static void Show(const std::string& text, const std::string& button);
    static bool IsShown();
    static void Close();
};

} // namespace Zuv
