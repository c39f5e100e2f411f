/*
 * Picks the storage backend from the form of an address, and builds the address that carries both
 * PostgreSQL and Redis.
 */
#include "server/storage/PgStorage.h"
#include "server/storage/SqliteStorage.h"
#include "server/storage/Storage.h"

namespace server {

std::unique_ptr<Storage> OpenStorage(const std::string& url, std::string& error) {
    const std::string sqlitePrefix = "sqlite:";
    if (url.rfind(sqlitePrefix, 0) == 0) return SqliteStorage::Open(url.substr(sqlitePrefix.size()), error);
    // Text with no scheme is taken as a SQLite folder.
    if (url.find("://") == std::string::npos) return SqliteStorage::Open(url, error);
    if (PgStorage::Handles(url)) return PgStorage::Open(url, error);
    error = "unknown store: " + url.substr(0, url.find("://")) + " (known: sqlite:DIR, postgres://...)";
    return nullptr;
}

std::string PostgresStoreUrl(const std::string& postgres, const std::string& redis) {
    if (redis.empty()) return postgres;
    // A URL that already has "?a=1" gets "&redis=...", a plain one gets "?redis=...".
    return postgres + (postgres.find('?') == std::string::npos ? "?" : "&") + "redis=" + redis;
}

} // namespace server
