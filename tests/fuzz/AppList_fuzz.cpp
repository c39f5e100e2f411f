// Feeds arbitrary text to the cross-promotion list reader and its cache-name rule, and checks what must
// hold for any list: every entry the rule lets through names one file inside the cache folder, and the
// addresses built from it carry only URL-safe characters.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "services/AppList.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<Zuv::AppURLInfo> apps;
    Zuv::AppList::Parse(text, apps);
    for (const Zuv::AppURLInfo& app : apps) {
        const std::string encoded = Zuv::AppList::UrlEncode(app.appName);
        for (char c : encoded)
            Require(std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%")
                        .find(c) != std::string_view::npos);
        const std::string url = Zuv::AppList::Format("http://host/files/{0}.mp4?d=1", encoded);
        Require(url.rfind("http://host/files/", 0) == 0 && url.find('/', 18) == std::string::npos);
        if (!Zuv::AppList::CacheNameProblem(app.appName, app.version).empty()) continue;
        const std::string file = Zuv::AppList::CacheFileName(app.appName, app.version) + ".mp4";
        Require(file.size() <= 255);
        Require(file.find('/') == std::string::npos && file.find('\\') == std::string::npos);
        Require(file.find('\0') == std::string::npos);
        Require(file != "." && file != "..");
        Require(app.appName.find_first_not_of('.') != std::string::npos);
    }
    return 0;
}
