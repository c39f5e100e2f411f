// The leaderboards' rank index in Redis: one sorted set per board and bucket, kept best-only on
// write, read for ranks, top pages and the entries around a player. PostgreSQL stays the truth: a
// board whose set is missing (a flushed or restarted Redis) answers "not ready" and is rebuilt from
// the store while the store answers the reads itself.
//
// Order: better value first, then the earlier time, then the account id, as the store ranks them.
// The set's score is the negated value (exact below 2^53) and its member is the 16-digit time followed
// by the id, so Redis's own order (score, then member bytes) is the ranking. A hash per board maps the
// id to its member. All keys of one board share a hash tag, so one script touches one cluster slot.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/storage/RedisClient.h"
#include "server/storage/Storage.h"

namespace server {

class RankIndex {
public:
    struct Hit {
        std::string accountId;
        int64_t value = 0;
        int64_t achievedMs = 0;
        int64_t rank = 0;
    };
    struct Best {
        std::string accountId;
        int64_t value = 0;
        int64_t achievedMs = 0;
    };
    // Pages through a board's bests in the store for a rebuild: fills `page` with up to `limit`
    // entries whose ids come after `after` (ordered by id); false when the store failed.
    using Source = std::function<bool(const BoardKey& key, const std::string& after, int limit,
                                      std::vector<Best>& page)>;

    // `prefix` starts every key, so stores that share one Redis keep apart.
    bool Open(const std::string& url, Source source, const std::string& prefix, std::string& error);
    ~RankIndex();

    // Best-only: kept when better than the account's entry. A write Redis did not take is kept and
    // offered again in the background, so the index catches up once Redis answers.
    void Offer(const BoardKey& key, const std::vector<Best>& bests);

    // nullopt: the index cannot answer for this board now (the caller asks the store); a rebuild has
    // been started.
    std::optional<std::vector<Hit>> Top(const BoardKey& key, int64_t offset, int64_t limit);
    // The account's entry with up to `before`/`after` neighbours; an empty list when not ranked.
    std::optional<std::vector<Hit>> Around(const BoardKey& key, const std::string& accountId, int64_t before,
                                           int64_t after);
    std::optional<int64_t> Count(const BoardKey& key);

    // Rebuilds one board from the store now (the caller's thread); false when it could not finish.
    bool Rebuild(const BoardKey& key);
    redis::Client& client() { return m_redis; }

private:
    void StartRebuild(const BoardKey& key);
    void Background();
    bool OfferNow(const BoardKey& key, const std::vector<Best>& bests);

    struct Keys {
        std::string zset, ids, ready, build;
    };
    Keys KeysOf(const BoardKey& key) const;

    redis::Client m_redis;
    std::string m_prefix;
    Source m_source;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::set<std::pair<int, std::string>> m_rebuildWanted;  // boards to rebuild
    std::set<std::pair<int, std::string>> m_rebuilding;     // boards this process is rebuilding
    std::vector<std::pair<BoardKey, std::vector<Best>>> m_retry; // writes Redis did not take
    std::atomic<bool> m_stop{false};
    std::thread m_worker;
};

} // namespace server
