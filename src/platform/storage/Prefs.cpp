#include "platform/storage/Prefs.h"

#include <sqlite3.h>

#include <cstdio>
#include <optional>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"

namespace platform {

namespace {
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

    bool TryOpen(const std::string& p) {
        if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            return false;
        sqlite3_busy_timeout(db, 2000);
        const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, "
                            "value NOT NULL);"
                            "SELECT count(*) FROM prefs;";
        if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        return sqlite3_prepare_v2(db, "SELECT kind, value FROM prefs WHERE key=?", -1, &get, nullptr) == SQLITE_OK &&
               sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?,?,?)", -1, &set,
                                  nullptr) == SQLITE_OK &&
               sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key=?", -1, &del, nullptr) == SQLITE_OK;
    }

    bool Open() {
        if (db && path == Prefs::StorePath()) return true;
        Close();
        path = Prefs::StorePath();
        if (TryOpen(path)) return true;
        Close();
        // Keep the damaged file for inspection and start empty; the game keeps running.
        Log::Warning(Str("Preferences store ", path, " is damaged; starting with empty preferences"));
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::string from = path + suffix;
            if (Files::Exists(from)) std::rename(from.c_str(), (path + ".damaged" + suffix).c_str());
        }
        if (TryOpen(path)) return true;
        Close();
        Log::Error(Str("Cannot open preferences store ", path));
        return false;
    }
};

Store& S() {
    static Store store;
    return store;
}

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
        Value v{sqlite3_column_int(s.get, 0), sqlite3_column_int64(s.get, 1), sqlite3_column_double(s.get, 1), {}};
        if (auto* t = sqlite3_column_text(s.get, 1)) v.s = reinterpret_cast<const char*>(t);
        out = v;
    }
    sqlite3_reset(s.get);
    return out;
}

template <class Bind>
void Write(const std::string& key, int kind, Bind bind) {
    Store& s = S();
    if (!s.Open()) return;
    sqlite3_reset(s.set);
    sqlite3_bind_text(s.set, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s.set, 2, kind);
    bind(s.set);
    if (sqlite3_step(s.set) != SQLITE_DONE) Log::Error(Str("Cannot store preference ", key));
    sqlite3_reset(s.set);
}
} // namespace

std::string Prefs::StorePath() { return Files::Join(Paths::PersistentDataPath(), "prefs.sqlite"); }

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

bool Prefs::HasKey(const std::string& key) { return Read(key).has_value(); }

void Prefs::DeleteKey(const std::string& key) {
    Store& s = S();
    if (!s.Open()) return;
    sqlite3_reset(s.del);
    sqlite3_bind_text(s.del, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_step(s.del);
    sqlite3_reset(s.del);
}

void Prefs::DeleteAll() {
    Store& s = S();
    if (s.Open()) sqlite3_exec(s.db, "DELETE FROM prefs", nullptr, nullptr, nullptr);
}

void Prefs::Close() { S().Close(); }

} // namespace platform
