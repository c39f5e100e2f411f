#include "server/storage/RankIndex.h"

#include "server/storage/Periods.h"

#include <hiredis/hiredis.h>
#include <spdlog/spdlog.h>

#include <csignal>
#include <pthread.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

namespace server {

namespace {

// ARGV: (id, score, member) triplets. Replaces an account's entry only with a higher value (a lower
// negated score), as the store does; every offer is a state the store held, so an equal value is the
// same entry.
constexpr const char* OFFER = R"LUA(
local n = 0
for i = 1, #ARGV, 3 do
  local id, s, m = ARGV[i], tonumber(ARGV[i + 1]), ARGV[i + 2]
  local old = redis.call('HGET', KEYS[2], id)
  local better = true
  if old then
    local os = redis.call('ZSCORE', KEYS[1], old)
    if os then
      os = tonumber(os)
      if os <= s then better = false end
    end
  end
  if better then
    if old then redis.call('ZREM', KEYS[1], old) end
    redis.call('ZADD', KEYS[1], s, m)
    redis.call('HSET', KEYS[2], id, m)
    n = n + 1
  end
end
return n
)LUA";

// Nil when the board is not ready; else ranks start..stop with scores.
constexpr const char* TOP = R"LUA(
if redis.call('EXISTS', KEYS[2]) == 0 then return false end
return redis.call('ZRANGE', KEYS[1], ARGV[1], ARGV[2], 'WITHSCORES')
)LUA";

// Nil when not ready; {} when the account is not ranked; else {rank0, {member, score, ...}}.
constexpr const char* AROUND = R"LUA(
if redis.call('EXISTS', KEYS[3]) == 0 then return false end
local m = redis.call('HGET', KEYS[2], ARGV[1])
if not m then return {} end
local r = redis.call('ZRANK', KEYS[1], m)
if not r then return {} end
local from = r - tonumber(ARGV[2])
if from < 0 then from = 0 end
return {r, redis.call('ZRANGE', KEYS[1], from, r + tonumber(ARGV[3]), 'WITHSCORES')}
)LUA";

constexpr const char* COUNT = R"LUA(
if redis.call('EXISTS', KEYS[2]) == 0 then return false end
return redis.call('ZCARD', KEYS[1])
)LUA";

// Marks the board ready only when this rebuild still holds the build mark (a flush during the
// rebuild removed it, and then the board is not complete).
constexpr const char* FINISH = R"LUA(
if redis.call('GET', KEYS[2]) ~= ARGV[1] then return 0 end
redis.call('SET', KEYS[1], '1')
redis.call('DEL', KEYS[2])
return 1
)LUA";

constexpr const char* RELEASE = R"LUA(
if redis.call('GET', KEYS[1]) == ARGV[1] then redis.call('DEL', KEYS[1]) end
return 0
)LUA";

constexpr int REBUILD_PAGE = 5000;
constexpr size_t REBUILD_BATCH = 500; // entries per script call: short enough not to stall Redis
constexpr int64_t BUILD_LEASE_MS = 60000;
constexpr size_t MAX_RETRY = 100000;

std::string Member(int64_t achievedMs, const std::string& accountId) {
    char time[24];
    std::snprintf(time, sizeof time, "%016lld", static_cast<long long>(std::max<int64_t>(0, achievedMs)));
    return time + accountId;
}

// Member/score pairs of a ZRANGE ... WITHSCORES reply, ranked from `firstRank`.
std::vector<RankIndex::Hit> Hits(const redisReply* pairs, int64_t firstRank) {
    std::vector<RankIndex::Hit> out;
    for (size_t i = 0; i + 1 < pairs->elements; i += 2) {
        const std::string member(pairs->element[i]->str, pairs->element[i]->len);
        if (member.size() < 16) continue;
        RankIndex::Hit h;
        h.accountId = member.substr(16);
        h.achievedMs = std::strtoll(member.substr(0, 16).c_str(), nullptr, 10);
        h.value = -std::llround(std::strtod(pairs->element[i + 1]->str, nullptr));
        h.rank = firstRank + int64_t(i / 2);
        out.push_back(std::move(h));
    }
    return out;
}

} // namespace

RankIndex::Keys RankIndex::KeysOf(const BoardKey& key) const {
    const std::string tag = m_prefix + ":{" + std::string(BoardName(key.board)) + ":" + key.bucket + "}:";
    return {tag + "z", tag + "h", tag + "ready", tag + "build"};
}

bool RankIndex::Open(const std::string& url, Source source, const std::string& prefix, std::string& error) {
    m_source = std::move(source);
    m_prefix = prefix;
    if (!m_redis.Open(url, error)) return false;
    // The thread starts with every signal blocked, so the process's own signal handling (a server
    // that waits for SIGTERM on one thread) never lands here.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    m_worker = std::thread([this] { Background(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return true;
}

RankIndex::~RankIndex() {
    m_stop = true;
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

bool RankIndex::OfferNow(const BoardKey& key, const std::vector<Best>& bests) {
    const Keys k = KeysOf(key);
    std::vector<std::string> args;
    args.reserve(bests.size() * 3);
    for (const Best& b : bests) {
        args.push_back(b.accountId);
        args.push_back(std::to_string(-b.value));
        args.push_back(Member(b.achievedMs, b.accountId));
    }
    redis::Reply r = m_redis.Eval(OFFER, {k.zset, k.ids}, args);
    if (r && r->type == REDIS_REPLY_ERROR) spdlog::error("rank index: {}", std::string(r->str, r->len));
    return r && r->type == REDIS_REPLY_INTEGER;
}

void RankIndex::Offer(const BoardKey& key, const std::vector<Best>& bests) {
    if (bests.empty() || OfferNow(key, bests)) return;
    std::lock_guard lock(m_lock);
    if (m_retry.size() < MAX_RETRY) m_retry.emplace_back(key, bests);
    else m_rebuildWanted.insert({int(key.board), key.bucket}); // too far behind: rebuild instead
    m_wake.notify_all();
}

void RankIndex::StartRebuild(const BoardKey& key) {
    std::lock_guard lock(m_lock);
    if (m_rebuilding.count({int(key.board), key.bucket})) return;
    m_rebuildWanted.insert({int(key.board), key.bucket});
    m_wake.notify_all();
}

std::optional<std::vector<RankIndex::Hit>> RankIndex::Top(const BoardKey& key, int64_t offset, int64_t limit) {
    if (limit <= 0 || offset < 0) return std::vector<Hit>{};
    const Keys k = KeysOf(key);
    redis::Reply r = m_redis.Eval(TOP, {k.zset, k.ready}, {std::to_string(offset), std::to_string(offset + limit - 1)});
    if (!r || r->type != REDIS_REPLY_ARRAY) {
        if (r && r->type == REDIS_REPLY_NIL) StartRebuild(key);
        return std::nullopt;
    }
    return Hits(r.get(), offset + 1);
}

std::optional<std::vector<RankIndex::Hit>> RankIndex::Around(const BoardKey& key, const std::string& accountId,
                                                             int64_t before, int64_t after) {
    const Keys k = KeysOf(key);
    redis::Reply r = m_redis.Eval(AROUND, {k.zset, k.ids, k.ready},
                                  {accountId, std::to_string(std::max<int64_t>(0, before)),
                                   std::to_string(std::max<int64_t>(0, after))});
    if (!r || r->type != REDIS_REPLY_ARRAY) {
        if (r && r->type == REDIS_REPLY_NIL) StartRebuild(key);
        return std::nullopt;
    }
    if (r->elements < 2) return std::vector<Hit>{};
    const int64_t rank0 = r->element[0]->integer;
    const int64_t from = std::max<int64_t>(0, rank0 - std::max<int64_t>(0, before));
    return Hits(r->element[1], from + 1);
}

std::optional<int64_t> RankIndex::Count(const BoardKey& key) {
    const Keys k = KeysOf(key);
    redis::Reply r = m_redis.Eval(COUNT, {k.zset, k.ready}, {});
    if (!r || r->type != REDIS_REPLY_INTEGER) {
        if (r && r->type == REDIS_REPLY_NIL) StartRebuild(key);
        return std::nullopt;
    }
    return r->integer;
}

bool RankIndex::Rebuild(const BoardKey& key) {
    const Keys k = KeysOf(key);
    std::mt19937_64 random(std::random_device{}());
    const std::string token = std::to_string(random());
    // One builder per board across all processes; the mark expires if its process dies.
    redis::Reply mark = m_redis.Command(k.build, {"SET", k.build, token, "NX", "PX", std::to_string(BUILD_LEASE_MS)});
    if (!mark || mark->type != REDIS_REPLY_STATUS) return false; // someone else builds it, or Redis is down
    const auto started = std::chrono::steady_clock::now();
    std::string after;
    std::vector<Best> page;
    int64_t total = 0;
    // A rebuild cut short lets go of its mark at once, so the next read starts it again.
    auto stopped = [&] {
        m_redis.Eval(RELEASE, {k.build}, {token});
        spdlog::warn("rank index: rebuilding {} {} stopped after {} entries", BoardName(key.board), key.bucket, total);
        return false;
    };
    for (;;) {
        if (m_stop) return stopped();
        page.clear();
        if (!m_source(key, after, REBUILD_PAGE, page)) return stopped();
        if (page.empty()) break;
        for (size_t i = 0; i < page.size(); i += REBUILD_BATCH)
            if (!OfferNow(key, std::vector<Best>(page.begin() + long(i),
                                                 page.begin() + long(std::min(page.size(), i + REBUILD_BATCH)))))
                return stopped();
        total += int64_t(page.size());
        after = page.back().accountId;
        m_redis.Command(k.build, {"PEXPIRE", k.build, std::to_string(BUILD_LEASE_MS)});
    }
    redis::Reply done = m_redis.Eval(FINISH, {k.ready, k.build}, {token});
    const bool ok = done && done->type == REDIS_REPLY_INTEGER && done->integer == 1;
    spdlog::info("rank index: {} {} {} with {} entries in {} ms", ok ? "rebuilt" : "gave up rebuilding",
                 BoardName(key.board), key.bucket, total,
                 std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                     .count());
    return ok;
}

void RankIndex::Background() {
    std::unique_lock lock(m_lock);
    while (!m_stop) {
        m_wake.wait_for(lock, std::chrono::milliseconds(500));
        if (m_stop) break;
        auto retry = std::move(m_retry);
        m_retry.clear();
        auto wanted = std::move(m_rebuildWanted);
        m_rebuildWanted.clear();
        m_rebuilding.insert(wanted.begin(), wanted.end());
        lock.unlock();
        std::vector<std::pair<BoardKey, std::vector<Best>>> failed;
        for (auto& [key, bests] : retry)
            if (!OfferNow(key, bests)) failed.emplace_back(std::move(key), std::move(bests));
        for (const auto& [board, bucket] : wanted) Rebuild({Board(board), bucket});
        lock.lock();
        for (auto& w : wanted) m_rebuilding.erase(w);
        for (auto& f : failed)
            if (m_retry.size() < MAX_RETRY) m_retry.push_back(std::move(f));
    }
}

} // namespace server
