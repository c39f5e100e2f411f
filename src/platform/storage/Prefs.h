// Durable key-value preferences (integers, floats, strings) in the data folder. Every set is committed
// at once and survives a kill at any moment. A store SQLite finds damaged is moved aside and started
// fresh; one that cannot be opened for other reasons is left alone and the session runs on memory.
#pragma once
#include <string>

namespace platform {

class Prefs {
public:
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save() {} // every set is already durable

    // Closes the store; the next call reopens it (at the current data folder).
    static void Close();
    static std::string StorePath();
    // True when the file could not be opened (full disk, no permission, a lock) and this session's
    // settings live in memory only; the file is left as it was.
    static bool IsInMemory();
};

} // namespace platform
