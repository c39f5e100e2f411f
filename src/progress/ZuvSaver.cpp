/*
 * Seals a record's JSON into the save file and opens it again, keeping a dirty flag and a save
 * counter in the session state. A save passes through Encrypt and then the file write, and only a
 * completed write touches the flag and counter. A load reverses the path and gives none for a
 * missing, unreadable or undecryptable file alike, so a caller needs IsExists to tell these apart.
 * The flag and counter are shared by the files of all `extend` values.
 */
#include "progress/ZuvSaver.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SessionState.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"

#ifndef VORLIX_SAVE_PASSPHRASE
#error "VORLIX_SAVE_PASSPHRASE must be set by the build"
#endif
static_assert(sizeof(VORLIX_SAVE_PASSPHRASE) > 1, "the save pass phrase must not be empty");

namespace Zuv {

namespace {
std::string_view StripBom(std::string_view text) {
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text.remove_prefix(3);
    return text;
}

struct Record {
    // A new session starts dirty, so IsDirty is true until the first successful save or
    // SetDirty(false).
    bool dirty = true;
    uint64_t saveCount = 0;
};
Record& Session() { return platform::SessionState::Current().Get<Record>(); }

} // namespace

uint64_t ZuvSaver::SaveCount() {
    return Session().saveCount;
}

void ZuvSaver::SetDirty(bool bB) {
    Session().dirty = bB;
}

bool ZuvSaver::IsDirty() {
    return Session().dirty;
}

std::string ZuvSaver::FilePath(std::string_view extend) {
    std::string name = SAVE_FILE_NAME;
    name += extend;
    return platform::Files::Join(platform::Paths::PersistentDataPath(), name);
}

std::optional<std::string> ZuvSaver::KeepUnreadable(std::string_view extend, size_t keep) {
    const std::string path = FilePath(extend);
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string dir = platform::Paths::PersistentDataPath();
    const std::string prefix = std::string(SAVE_FILE_NAME) + std::string(extend) + ".unreadable-";
    // Within one second the copies are numbered after every one already there, so names sort by age.
    std::string name = prefix + stamp;
    int last = 0;
    // A lone copy with this stamp counts as number 1, so the next gets "-002"; if "-002" is there
    // too, last is 2 and the next gets "-003".
    for (const std::string& other : platform::Files::List(dir, name + "*")) {
        last = std::max(last, 1);
        if (other.size() > name.size() + 1 && other[name.size()] == '-')
            last = std::max(last, std::atoi(other.c_str() + name.size() + 1));
    }
    if (last > 0) {
        char n[16];
        std::snprintf(n, sizeof n, "-%03d", last + 1);
        name += n;
    }
    const std::string aside = platform::Files::Join(dir, name);
    if (std::rename(path.c_str(), aside.c_str()) != 0) return std::nullopt;
    // The oldest copies go.
    auto copies = platform::Files::List(dir, prefix + "*");
    // Adding keep to i avoids the unsigned wrap of size() - keep when there are fewer copies than
    // keep. With 5 copies and keep 3, indexes 0 and 1 are deleted.
    for (size_t i = 0; i + keep < copies.size(); ++i)
        platform::Files::Delete(platform::Files::Join(dir, copies[i]));
    return aside;
}

bool ZuvSaver::IsExists(std::string_view extend) {
    return platform::Files::Exists(FilePath(extend));
}

std::string_view ZuvSaver::PassPhrase() {
    return VORLIX_SAVE_PASSPHRASE;
}

bool ZuvSaver::SaveJson(const std::string& json, std::string_view extend) {
    try {
        if (!platform::Files::WriteAllText(FilePath(extend), Encrypt(json, PassPhrase()))) return false;
    } catch (const std::exception& e) {
        // Encrypt throws when the random source fails; caught here, that becomes a failed save and
        // the record stays dirty.
        platform::Log::Error(e.what());
        return false;
    }
    Session().dirty = false;
    ++Session().saveCount;
    return true;
}

std::optional<std::string> ZuvSaver::ReadPlainText(std::string_view extend) {
    const std::string path = FilePath(extend);
    if (!platform::Files::Exists(path)) {
        platform::Log::Info("First load game m_data!");
        return std::nullopt;
    }
    auto text = platform::Files::ReadAllText(path);
    if (!text) return std::nullopt;
    std::string plain;
    // The strict Base64 decoder rejects byte order mark bytes, so a mark is stripped before
    // decryption. The plain text may carry its own, removed below before the JSON is parsed.
    if (!TryDecrypt(StripBom(*text), PassPhrase(), plain)) return std::nullopt;
    return std::string(StripBom(plain));
}

} // namespace Zuv
