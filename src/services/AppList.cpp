/*
 * Turns a tag-format document into app entries and does the text work around them: cache file
 * names, percent-encoding and placeholder filling. Parse does not judge names, so an entry should
 * pass CacheNameProblem before CacheFileName is used for a real file. The functions keep no state
 * and can be called in any order.
 */
#include "services/AppList.h"

#include "foundation/TagFile.h"

namespace Zuv {

void AppList::Parse(std::string_view text, std::vector<AppURLInfo>& out) {
    TagFile file;
    if (file.LoadFromData(text)) return; // a malformed list yields no apps
    for (const auto& line : file.root().lines()) {
        if (line->m_name != "APP") continue;
        AppURLInfo info;
        // Reading stops at the first argument that fails, and the half-filled entry is dropped
        // while later lines still count.
        if (line->GetArgString(0, info.appName) && line->GetArgString(1, info.bundleID) &&
            line->GetArgInt(2, info.version))
            out.push_back(std::move(info));
    }
}

std::string AppList::CacheFileName(const std::string& appName, int32_t version) {
    return "crosspromotion_" + appName + "_" + std::to_string(version);
}

std::string AppList::CacheNameProblem(const std::string& appName, int32_t version) {
    if (appName.empty()) return "it is empty";
    if (appName.find_first_of("/\\") != std::string::npos) return "it contains a path separator";
    if (appName.find_first_not_of('.') == std::string::npos) return "it is only dots";
    for (unsigned char c : appName) {
        if (c < 32 || c == 127) return "it contains a control character";
        if (std::string_view("<>:\"|?*").find(static_cast<char>(c)) != std::string_view::npos)
            return "it contains a character file systems refuse";
    }
    // The 4 is ".mp4". With version 3 the fixed parts take 15 + 1 + 1 + 4 = 21 bytes, so a name
    // may have 234.
    if (CacheFileName(appName, version).size() + 4 > 255) return "the file name would be too long";
    return {};
}

std::string AppList::UrlEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned bytes keep the shift below from giving a negative index: 0xC3 becomes "%C3".
    for (unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string AppList::Format(std::string_view format, std::string_view arg) {
    std::string out;
    for (size_t i = 0; i < format.size();) {
        // compare shortens the range near the end, so a cut-off "{0" is copied as plain text. The
        // inserted argument is not scanned again.
        if (format.compare(i, 3, "{0}") == 0) {
            out += arg;
            i += 3;
        } else {
            out += format[i++];
        }
    }
    return out;
}

} // namespace Zuv
