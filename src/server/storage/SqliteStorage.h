// The service's default store: one SQLite file in WAL mode in the data folder. Writes go through one
// connection under a lock (SQLite has one writer at a time anyway); reads take a connection of their own
// from a small pool, so they run beside a write.
#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/storage/Storage.h"

struct sqlite3;

namespace server {

class SqliteStorage final : public Storage {
public:
    static constexpr const char* FILE_NAME = "vorlix-server.sqlite";

    // Nothing and a reason in `error` when the folder or the database cannot be opened.
    static std::unique_ptr<SqliteStorage> Open(const std::string& folder, std::string& error,
                                               int readers = 16);
    ~SqliteStorage() override;

    bool CreateAccount(const Account& account, const std::string& tokenHash) override;
    std::optional<Account> AccountByTokenHash(const std::string& tokenHash) override;
    std::optional<Account> AccountById(const std::string& id) override;
    bool RenameAccount(const std::string& id, const std::string& name) override;

    std::vector<RankedEntry> Top(const BoardKey& key, int64_t offset, int64_t limit) override;
    std::optional<RankedEntry> RankOf(const BoardKey& key, const std::string& accountId) override;
    std::vector<RankedEntry> Around(const BoardKey& key, const std::string& accountId, int64_t before,
                                    int64_t after) override;
    int64_t Count(const BoardKey& key) override;

    int64_t AddSubmission(const NewSubmission& submission) override;
    std::optional<Submission> LoadSubmission(int64_t id, bool withReplay) override;
    bool FinishSubmission(int64_t id, SubmissionState verdict, const std::string& reason, int64_t decidedMs,
                          const std::vector<BestUpdate>& bests) override;
    std::vector<int64_t> PendingSubmissions(int64_t limit) override;

    std::map<std::string, int64_t> Config() override;
    bool SetConfig(const std::string& key, int64_t value, int64_t nowMs) override;

    int64_t AddEvents(const std::string& accountId, const std::vector<AnalyticsEvent>& events,
                      int64_t receivedMs) override;
    ReportData Report() override;

    // Bulk load for benchmarks: `count` accounts "bench-N" (token hash from `tokenHashOf(N)`) with a
    // best on both boards of every bucket in `buckets`, in one transaction.
    bool SeedPlayers(int64_t count, const std::vector<std::string>& buckets, int64_t nowMs,
                     const std::function<std::string(int64_t)>& tokenHashOf);

private:
    SqliteStorage() = default;
    class Reader;
    Reader AcquireReader();

    std::mutex m_writeLock;
    sqlite3* m_writer = nullptr;
    std::mutex m_poolLock;
    std::condition_variable m_poolFree;
    std::vector<sqlite3*> m_readers; // idle read connections
    std::vector<sqlite3*> m_allReaders;
};

} // namespace server
