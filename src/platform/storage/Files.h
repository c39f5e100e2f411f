// Whole-file reads and writes. Writes replace the file atomically (temporary file in the same folder,
// flushed to disk, renamed over), so a crash never leaves a half-written file.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Files {
public:
    static std::optional<std::string> ReadAllText(const std::string& path);
    static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path);
    // The whole file when it holds at most `maxBytes`; nothing otherwise (`tooLong` tells which), and
    // never more than that read into memory.
    static std::optional<std::string> ReadAtMost(const std::string& path, size_t maxBytes,
                                                 bool* tooLong = nullptr);
    static bool WriteAllText(const std::string& path, std::string_view text);
    static bool WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes);
    static bool Exists(const std::string& path);
    static bool IsDirectory(const std::string& path);
    static bool Delete(const std::string& path);
    static bool CreateDirectories(const std::string& dir);
    // File names in `dir` matching a pattern with `*` and `?` (no folders), sorted.
    static std::vector<std::string> List(const std::string& dir, const std::string& pattern);
    static std::string Join(const std::string& a, const std::string& b);
    // Tests: a whole-file write whose path the predicate accepts fails as on a full disk (the old file
    // stays). Empty: no fault.
    using WriteFault = std::function<bool(const std::string& path)>;
    static void SetWriteFault(WriteFault fault);
};

} // namespace platform
