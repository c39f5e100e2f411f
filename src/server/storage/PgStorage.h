// The store of record at scale: PostgreSQL (through a pool of libpq connections that reconnects by
// itself) with the leaderboards' ranks read from a Redis index (RankIndex) and the verification queue
// kept in a table that any number of server processes take jobs from.
//
// Store URL: a libpq URI with two parameters of ours, taken off before libpq sees it:
//   postgres://USER@HOST:PORT/DB?redis=redis://HOST:PORT&schema=NAME
// `redis` names the rank index (without it, ranks are read from PostgreSQL); `schema` keeps this
// store's tables (and its Redis keys) apart from others in the same database, as the tests do.
#pragma once
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "server/storage/PgClient.h"
#include "server/storage/RankIndex.h"
#include "server/storage/Storage.h"

namespace server {

class PgStorage final : public Storage {
public:
    static bool Handles(const std::string& url);
    static std::unique_ptr<PgStorage> Open(const std::string& url, std::string& error);
    ~PgStorage() override;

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
    // Takes up to `limit` pending submissions that no live worker holds, for `leaseMs` (the database's
    // clock): a worker that dies mid-job lets its lease run out and the job returns to the queue.
    std::vector<int64_t> ClaimSubmissions(int64_t limit, int64_t leaseMs);
    // The verifiers' queue: the submissions this process holds and has not decided, topped up to
    // `limit` by claiming more for the lease (VORLIX_VERIFY_LEASE_MS, default 60 s).
    std::vector<int64_t> TakeSubmissions(int64_t limit) override;
    void ReleaseSubmission(int64_t id) override;

    std::map<std::string, int64_t> Config() override;
    bool SetConfig(const std::string& key, int64_t value, int64_t nowMs) override;

    int64_t AddEvents(const std::string& accountId, const std::vector<AnalyticsEvent>& events,
                      int64_t receivedMs) override;
    ReportData Report() override;

    RankIndex* rankIndex() { return m_index.get(); }
    pg::Pool& pool() { return m_pool; }

private:
    PgStorage() = default;
    bool Migrate(std::string& error);
    bool EnsureEventPartition(pg::Conn& c, int64_t day);
    std::vector<RankedEntry> Named(const std::vector<RankIndex::Hit>& hits);
    std::optional<RankedEntry> RankInStore(pg::Conn& c, const BoardKey& key, const std::string& accountId);

    pg::Pool m_pool;
    std::unique_ptr<RankIndex> m_index;
    int64_t m_leaseMs = 60000;
    std::string m_worker; // "host:pid", written on the jobs this process claims
    std::mutex m_claimLock;
    std::set<int64_t> m_claimed; // held by this process's verifiers, not decided yet
    std::mutex m_partitionLock;
    std::set<int64_t> m_partitions; // days whose event partition exists
    // Display names of ranked players for a short while: every reader of a board asks for the same top
    // page, and its names cost PostgreSQL as much as the whole page costs the server. A rename here is
    // seen at once; one made by another process within the time to live (VORLIX_NAME_CACHE_MS).
    struct CachedName {
        std::string name;
        std::chrono::steady_clock::time_point until;
    };
    std::chrono::milliseconds m_nameTtl{2000};
    std::mutex m_nameLock;
    std::unordered_map<std::string, CachedName> m_names;
};

} // namespace server
