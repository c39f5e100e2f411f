#include "platform/storage/Prefs.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/Notice.h"
#include "platform/core/SessionState.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"

namespace platform {

namespace {
uint32_t BigEndian(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// A journal SQLite would throw away whole on opening: its header does not hold together. SQLite's
// recovery then silently starts from the main file, losing every commit since the last checkpoint.
// An empty journal, or one shorter than a header, holds nothing to lose.
bool JournalHeaderDamaged(const std::string& wal) {
    std::ifstream in(wal, std::ios::binary);
    unsigned char h[32];
    if (!in || !in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
    const uint32_t magic = BigEndian(h);
    if (magic != 0x377f0682 && magic != 0x377f0683) return true;
    const uint32_t pageSize = BigEndian(h + 8);
    if (BigEndian(h + 4) != 3007000 || pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)))
        return true;
    // The header's own checksum over its first 24 bytes, in the byte order the magic names.
    const bool big = magic & 1;
    uint32_t s0 = 0, s1 = 0;
    for (int i = 0; i < 24; i += 8) {
        auto word = [&](int at) {
            const unsigned char* p = h + at;
            return big ? BigEndian(p)
                       : uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
        };
        s0 += word(i) + s1;
        s1 += word(i + 4) + s0;
    }
    return s0 != BigEndian(h + 24) || s1 != BigEndian(h + 28);
}

// Values keep their type: GetInt of a float key falls back, as on the phones.
enum Kind { INT = 0, FLOAT = 1, STRING = 2 };

struct Store {
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* del = nullptr;
    std::string path;

    ~Store() { Close(); }
    void Close() {
        for (auto* s : {get, set, del})
            if (s) sqlite3_finalize(s);
        get = set = del = nullptr;
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    bool inMemory = false; // the file could not be used; this session's settings live in memory

    // SQLite's result of the last failed open step, to tell damage from a full disk or a lock.
    int failure = SQLITE_OK;

    bool Step(const char* sql) {
        char* msg = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
        sqlite3_free(msg);
        if (rc != SQLITE_OK) failure = rc;
        return rc == SQLITE_OK;
    }

    // The store passes SQLite's quick check: every page and index is readable.
    bool QuickCheck() {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
            failure = sqlite3_errcode(db);
            return false;
        }
        bool ok = false;
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            ok = t && std::string(reinterpret_cast<const char*>(t)) == "ok";
            if (!ok) failure = SQLITE_CORRUPT;
        } else {
            failure = rc;
        }
        sqlite3_finalize(st);
        return ok;
    }

    bool Prepare() {
        const bool ok =
            sqlite3_prepare_v2(db, "SELECT kind, value FROM prefs WHERE key=?", -1, &get, nullptr) ==
                SQLITE_OK &&
            sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?,?,?)", -1, &set,
                               nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key=?", -1, &del, nullptr) == SQLITE_OK;
        if (!ok) failure = sqlite3_errcode(db);
        return ok;
    }

    bool TryOpen(const std::string& p) {
        failure = SQLITE_OK;
        const int rc = sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            failure = db ? sqlite3_extended_errcode(db) : rc;
            return false;
        }
        sqlite3_busy_timeout(db, 2000);
        return Step("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") && QuickCheck() &&
               Step("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value NOT "
                    "NULL);"
                    "SELECT count(*) FROM prefs;") &&
               Prepare();
    }

    // Only what SQLite calls damage is set aside; a full disk, a lock or a refused permission is not.
    bool IsDamage() const {
        const int primary = failure & 0xff;
        return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    }

    // The damaged store (with its journal files) goes to the first free prefs.sqlite.damaged-N.
    void SetAside() {
        std::string aside;
        for (int n = 1; n < 1000; ++n) {
            aside = Str(path, ".damaged-", n);
            if (!Files::Exists(aside)) break;
        }
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::string from = path + suffix;
            if (Files::Exists(from)) std::rename(from.c_str(), (aside + suffix).c_str());
        }
        Notice::Say(
            Str("the preferences store was damaged; it is kept as ", aside, " and the settings start fresh"));
    }

    // Settings for this session only, seeded from the file when it can at least be read.
    bool OpenInMemory() {
        Close();
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI,
                            nullptr) != SQLITE_OK)
            return false;
        sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 1);
        if (!Step("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value NOT NULL);") ||
            !Prepare())
            return false;
        std::string file = "file:";
        for (char c : path) {
            if (c == '?' || c == '#' || c == '%')
                file += Str('%', std::hex, static_cast<int>(c));
            else
                file += c;
        }
        // Read-only first; with no room for the journal's shared memory, the main file alone (which holds
        // everything up to the last clean close).
        for (const char* mode : {"?mode=ro", "?mode=ro&immutable=1"}) {
            sqlite3_stmt* attach = nullptr;
            if (sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS disk", -1, &attach, nullptr) != SQLITE_OK) break;
            const std::string uri = file + mode;
            sqlite3_bind_text(attach, 1, uri.c_str(), -1, SQLITE_TRANSIENT);
            const bool attached = sqlite3_step(attach) == SQLITE_DONE;
            sqlite3_finalize(attach);
            if (!attached) continue;
            const bool copied =
                sqlite3_exec(db, "INSERT OR REPLACE INTO prefs SELECT key, kind, value FROM disk.prefs",
                             nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_exec(db, "DETACH DATABASE disk", nullptr, nullptr, nullptr);
            if (copied) break;
        }
        inMemory = true;
        return true;
    }

    // A damaged journal is kept beside the store (prefs.sqlite-wal.damaged-N) before SQLite drops it.
    void KeepDamagedJournal() {
        const std::string wal = path + "-wal";
        if (!JournalHeaderDamaged(wal)) return;
        std::string aside;
        for (int n = 1; n < 1000; ++n) {
            aside = Str(wal, ".damaged-", n);
            if (!Files::Exists(aside)) break;
        }
        if (std::rename(wal.c_str(), aside.c_str()) != 0) return;
        Files::Delete(path + "-shm"); // its index described the journal that went
        Notice::Say(Str("the preferences journal was damaged; it is kept as ", aside,
                        " and the settings go back to the last ones stored in full"));
    }

    bool Open() {
        if (db && path == Prefs::StorePath()) return true;
        Close();
        inMemory = false;
        path = Prefs::StorePath();
        KeepDamagedJournal();
        if (TryOpen(path)) return true;
        const bool damaged = IsDamage();
        const std::string why = sqlite3_errstr(failure);
        Close();
        if (damaged) {
            SetAside();
            if (TryOpen(path)) return true;
            Close();
        }
        // The file stays as it is for a later session; nothing the player set is thrown away.
        if (OpenInMemory()) {
            Notice::Say(Str("the preferences store ", path, " cannot be used (", why,
                            "); settings are kept for this session only"));
            return true;
        }
        Close();
        Log::Error(Str("Cannot open preferences store ", path));
        return false;
    }
};

Store& S() { return SessionState::Current().Get<Store>(); }

struct Value {
    int kind;
    sqlite3_int64 i;
    double f;
    std::string s;
};

std::optional<Value> Read(const std::string& key) {
    Store& s = S();
    if (!s.Open()) return std::nullopt;
    sqlite3_reset(s.get);
    sqlite3_bind_text(s.get, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<Value> out;
    if (sqlite3_step(s.get) == SQLITE_ROW) {
        Value v{sqlite3_column_int(s.get, 0),
                sqlite3_column_int64(s.get, 1),
                sqlite3_column_double(s.get, 1),
                {}};
        if (auto* t = sqlite3_column_text(s.get, 1)) v.s = reinterpret_cast<const char*>(t);
        out = v;
    }
    sqlite3_reset(s.get);
    return out;
}

template <class Bind> void Write(const std::string& key, int kind, Bind bind) {
    Store& s = S();
    if (!s.Open()) return;
    sqlite3_reset(s.set);
    sqlite3_bind_text(s.set, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s.set, 2, kind);
    bind(s.set);
    if (sqlite3_step(s.set) != SQLITE_DONE)
        Log::Error(Str("Cannot store preference ", key));
    else
        Files::NoteWrite();
    sqlite3_reset(s.set);
}
} // namespace

bool Prefs::IsInMemory() {
    return S().Open() && S().inMemory;
}

std::string Prefs::StorePath() {
    return Files::Join(Paths::PersistentDataPath(), "prefs.sqlite");
}

int Prefs::GetInt(const std::string& key, int fallback) {
    auto v = Read(key);
    return v && v->kind == INT ? static_cast<int>(v->i) : fallback;
}

float Prefs::GetFloat(const std::string& key, float fallback) {
    auto v = Read(key);
    return v && v->kind == FLOAT ? static_cast<float>(v->f) : fallback;
}

std::string Prefs::GetString(const std::string& key, const std::string& fallback) {
    auto v = Read(key);
    return v && v->kind == STRING ? v->s : fallback;
}

void Prefs::SetInt(const std::string& key, int value) {
    Write(key, INT, [&](sqlite3_stmt* st) { sqlite3_bind_int(st, 3, value); });
}

void Prefs::SetFloat(const std::string& key, float value) {
    Write(key, FLOAT, [&](sqlite3_stmt* st) { sqlite3_bind_double(st, 3, value); });
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    Write(key, STRING, [&](sqlite3_stmt* st) {
        sqlite3_bind_text(st, 3, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

bool Prefs::HasKey(const std::string& key) {
    return Read(key).has_value();
}

void Prefs::DeleteKey(const std::string& key) {
    Store& s = S();
    if (!s.Open()) return;
    sqlite3_reset(s.del);
    sqlite3_bind_text(s.del, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s.del) == SQLITE_DONE) Files::NoteWrite();
    sqlite3_reset(s.del);
}

void Prefs::DeleteAll() {
    Store& s = S();
    if (s.Open() && sqlite3_exec(s.db, "DELETE FROM prefs", nullptr, nullptr, nullptr) == SQLITE_OK)
        Files::NoteWrite();
}

void Prefs::Close() {
    S().Close();
}

} // namespace platform
