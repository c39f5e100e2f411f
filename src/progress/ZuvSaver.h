// The encrypted save file: a record as JSON, DES-CBC under a key derived from the build's pass phrase,
// the IV in front, all as one Base64 line in the persistent data folder.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Zuv {

// A required argument was missing (null plain text, no pass phrase).
class ArgumentNullError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Records stored through ZuvSaver provide `std::string ToJson() const` and
// `static std::optional<T> FromJson(std::string_view)`.
class ZuvSaver {
public:
    static constexpr const char* SAVE_FILE_NAME = "zuv_savedata";
    static constexpr int Iterations = 5;
    static constexpr size_t IV_SIZE = 8;
    using IV = std::array<uint8_t, IV_SIZE>;

    // Writes the record's envelope over the file (atomically). False when the file system refused;
    // the old file then stays and so does the dirty flag.
    template <class T> static bool Save(const T& obj, std::string_view extend = {}) {
        return SaveJson(obj.ToJson(), extend);
    }

    // None when the file is missing, cannot be decrypted or does not hold a T.
    template <class T> static std::optional<T> Load(std::string_view extend = {}) {
        auto text = ReadPlainText(extend);
        if (!text) return std::nullopt;
        return T::FromJson(*text);
    }

    static bool IsExists(std::string_view extend = {});

    template <class T> static std::string GetStringData(const T& obj) {
        return Encrypt(obj.ToJson(), PassPhrase());
    }

    // A null argument (nullopt) or an empty pass phrase throws ArgumentNullError.
    static std::string Encrypt(std::optional<std::string_view> plainText,
                               std::optional<std::string_view> password);
    // The same envelope with a chosen IV (tests, reproducible vectors).
    static std::string Encrypt(std::optional<std::string_view> plainText,
                               std::optional<std::string_view> password, const IV& iv);
    // Never throws: false and an empty text on any failure.
    static bool TryDecrypt(std::string_view cipherText, std::string_view password, std::string& plainText);

    // Save files written in this session, so tests can tell one save from many.
    static uint64_t SaveCount();

    // The session's record changed since it was last written.
    static void SetDirty(bool bB);
    static bool IsDirty();

    // Moves a save file that cannot be loaded to "<file>.unreadable-<UTC time>" before a fresh record is
    // written over it; only the newest `keep` such copies stay. The new path, or none when the move failed.
    static std::optional<std::string> KeepUnreadable(std::string_view extend = {}, size_t keep = 3);

    // Full path of the file named by `extend` (empty: the game's save file).
    static std::string FilePath(std::string_view extend = {});

private:
    static std::string_view PassPhrase();
    // Encrypts and writes; never throws, since saves happen inside the frame loop.
    static bool SaveJson(const std::string& json, std::string_view extend);
    static std::optional<std::string> ReadPlainText(std::string_view extend);
};

} // namespace Zuv
