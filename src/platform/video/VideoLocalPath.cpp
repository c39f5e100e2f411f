// Which clips a decoder may open, the same on every host: local files only.
#include <cctype>

#include "platform/video/VideoDecoder.h"

namespace platform {

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

std::string VideoDecoder::LocalPath(const std::string& s) {
    static const std::string scheme = "file://";
    if (s.compare(0, scheme.size(), scheme) == 0) {
        std::string out;
        for (size_t i = scheme.size(); i < s.size(); ++i) {
            if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
                out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
                i += 2;
            } else {
                out += s[i];
            }
        }
        return out;
    }
    // Any other "scheme://" is not ours to open.
    size_t colon = s.find("://");
    if (colon != std::string::npos) {
        bool word = colon > 0;
        for (size_t i = 0; i < colon; ++i)
            word = word && std::isalpha(static_cast<unsigned char>(s[i]));
        if (word) return {};
    }
    return s;
}

} // namespace platform
