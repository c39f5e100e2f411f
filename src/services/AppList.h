// The cross-promotion app list: reading its entries from a tag-format document, and the rule that
// decides whether an entry's short name and version can name a file in the video cache.
// Pure text work, so the fuzzer can drive it without the engine.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Zuv {

// One entry of the list.
struct AppURLInfo {
    std::string appName;  // short name: names the video on the host and the cache file
    int32_t version = 0;  // video version, part of the cache file name
    std::string bundleID; // store package identifier
};

class AppList {
public:
    // The `APP` lines directly in the root block whose three arguments read, in document order.
    // Appends to `out`; nothing when the document does not parse.
    static void Parse(std::string_view text, std::vector<AppURLInfo>& out);

    // "crosspromotion_{0}_{1}" for the short name and version (without the ".mp4").
    static std::string CacheFileName(const std::string& appName, int32_t version);
    // Empty when the entry can name a cache file; otherwise why not. A name must stay inside the
    // cache folder (no separator, not only dots) and make a file name every file system takes
    // (no control or reserved characters, at most 255 bytes with the extension).
    static std::string CacheNameProblem(const std::string& appName, int32_t version);

    // The text with every byte outside the URL-safe set percent-encoded (for names and ids in addresses).
    static std::string UrlEncode(std::string_view text);
    // `format` with every "{0}" replaced by `arg`.
    static std::string Format(std::string_view format, std::string_view arg);
};

} // namespace Zuv
