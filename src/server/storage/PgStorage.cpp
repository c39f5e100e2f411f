/*
 * Keeps accounts, leaderboards, submissions, settings and analytics in PostgreSQL, with an
 * optional Redis rank index in front of the leaderboards. Operations hand a lambda to the pool,
 * which may run it again after a broken link, so one that appends to an outer list clears that
 * list first. Board reads ask the index first and fall back to SQL when it gives no answer; raised
 * bests reach the index only after their transaction commits. Open connects, creates the schema
 * and migrates, in that order, before the index starts reading. Separate mutexes guard the name
 * cache, the claimed jobs and the known event partitions.
 */
#include "server/storage/PgStorage.h"

#include "server/storage/Periods.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include <unistd.h>

namespace server {

namespace {

// Length of the day numbers that name and bound the event partitions. The SQL in Report has the
// same divisor written out as 86400000.
constexpr int64_t MS_PER_DAY = 86'400'000;

// Versioned schema steps, applied in order once each; a step never changes after it has shipped.
struct Migration {
    // Compared with the highest version recorded in the database, so a new step needs a number
    // above all earlier ones and goes at the end of the list.
    int version;
    // Sent through Script, so one step may hold several statements but no bound parameters.
    const char* sql;
};
// The queries below lean on details here. COLLATE "C" makes account ids compare by bytes whatever
// the database locale, and bests_rank has the order Top sorts by. The '-infinity' lease lets a new
// submission be claimed at once. event_ids stands apart from events because a unique key on a
// partitioned table must include the partition column, received_ms, and would then accept the same
// event again at another time.
constexpr Migration MIGRATIONS[] = {
    {1, R"SQL(
CREATE TABLE accounts(
  id text COLLATE "C" PRIMARY KEY, token_hash text NOT NULL UNIQUE, name text NOT NULL,
  created_ms bigint NOT NULL);
CREATE TABLE bests(
  board smallint NOT NULL, bucket text COLLATE "C" NOT NULL, account_id text COLLATE "C" NOT NULL,
  value bigint NOT NULL, achieved_ms bigint NOT NULL, PRIMARY KEY(board, bucket, account_id));
CREATE INDEX bests_rank ON bests(board, bucket, value DESC, achieved_ms, account_id);
CREATE TABLE submissions(
  id bigserial PRIMARY KEY, account_id text COLLATE "C" NOT NULL, score integer NOT NULL,
  size integer NOT NULL, level integer NOT NULL, game_version text NOT NULL,
  state smallint NOT NULL DEFAULT 0, reason text NOT NULL DEFAULT '', received_ms bigint NOT NULL,
  decided_ms bigint NOT NULL DEFAULT 0, replay bytea NOT NULL,
  lease_until timestamptz NOT NULL DEFAULT '-infinity', attempts integer NOT NULL DEFAULT 0);
CREATE INDEX submissions_pending ON submissions(id) WHERE state = 0;
CREATE INDEX submissions_activity ON submissions(account_id, received_ms);
CREATE TABLE config(key text PRIMARY KEY, value bigint NOT NULL);
CREATE TABLE config_log(id bigserial PRIMARY KEY, key text NOT NULL, value bigint NOT NULL, time_ms bigint NOT NULL);
CREATE TABLE event_ids(account_id text COLLATE "C" NOT NULL, event_id text NOT NULL, PRIMARY KEY(account_id, event_id));
CREATE TABLE events(
  account_id text COLLATE "C" NOT NULL, event_id text NOT NULL, time_ms bigint NOT NULL, name text NOT NULL,
  level integer NOT NULL, json text NOT NULL, received_ms bigint NOT NULL) PARTITION BY RANGE (received_ms);
CREATE INDEX events_activity ON events(account_id, received_ms);
)SQL"},
    // Which process holds a verification job, for operators (and the fault runs) to see.
    {2, "ALTER TABLE submissions ADD COLUMN claimed_by text NOT NULL DEFAULT ''"},
};

// Takes our parameters (redis, schema) off the URL; the rest goes to libpq.
struct ParsedUrl {
    // An empty redis means no rank index; an empty schema leaves the connection's own search path
    // alone.
    std::string libpq, redis, schema;
};
ParsedUrl Parse(const std::string& url) {
    ParsedUrl out;
    const auto q = url.find('?');
    out.libpq = url.substr(0, q);
    if (q == std::string::npos) return out;
    std::string kept;
    size_t at = q + 1;
    while (at <= url.size()) {
        // For the last pair find returns npos, which min turns into the end of the string; `at`
        // then lands one past the end and the loop stops.
        const auto amp = std::min(url.find('&', at), url.size());
        const std::string pair = url.substr(at, amp - at);
        if (pair.rfind("redis=", 0) == 0) out.redis = pair.substr(6);
        else if (pair.rfind("schema=", 0) == 0) out.schema = pair.substr(7);
        else if (!pair.empty()) kept += (kept.empty() ? "" : "&") + pair;
        at = amp + 1;
    }
    if (!kept.empty()) out.libpq += "?" + kept;
    return out;
}

// A schema name that is always a plain identifier: the given one when it is, else a hash of it.
std::string SchemaName(const std::string& wanted) {
    // Staying under 60 bytes keeps the name within PostgreSQL's 63-byte identifier limit, beyond
    // which names are cut and two long ones could become the same. The empty test must come before
    // the look at wanted[0].
    const bool plain = !wanted.empty() && wanted.size() < 60 &&
                       std::all_of(wanted.begin(), wanted.end(), [](char c) {
                           // Upper case does not count as plain: Open quotes the name in CREATE
                           // SCHEMA but not in search_path, where PostgreSQL folds it to lower
                           // case, so "Test" would be created and "test" searched.
                           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
                       }) &&
                       !(wanted[0] >= '0' && wanted[0] <= '9');
    if (plain) return wanted;
    // The hash depends only on the bytes of the name, so every process given the same name arrives
    // at the same schema. "s_" plus 16 hex digits and the terminator take 19 of the 24 bytes
    // below.
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : wanted) h = (h ^ c) * 1099511628211ull;
    char text[24];
    std::snprintf(text, sizeof text, "s_%016llx", static_cast<unsigned long long>(h));
    return text;
}

// A text[] literal for "= ANY($1)": each element quoted, quotes and backslashes escaped.
std::string TextArray(const std::vector<std::string>& items) {
    // The items x and a"b become {"x","a\"b"}. Quoting every element keeps commas, braces, empty
    // strings and the word NULL from being read as array syntax; an empty list gives {}, which
    // matches no row.
    std::string out = "{";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += '"';
        for (char c : items[i]) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

// Callers append their own WHERE and ORDER BY. EntryAt reads these four columns by position, so a
// change to the list must be made in both places.
constexpr const char* RANKED =
    "SELECT b.account_id, a.name, b.value, b.achieved_ms FROM bests b JOIN accounts a ON a.id = b.account_id ";

// The rank is not a column: each caller works it out from an offset, a count or the distance to a
// known row.
RankedEntry EntryAt(const pg::Result& r, int row, int64_t rank) {
    return {rank, std::string(r.Text(row, 0)), std::string(r.Text(row, 1)), r.Int(row, 2), r.Int(row, 3)};
}

} // namespace

// These are the two URL schemes libpq itself accepts.
bool PgStorage::Handles(const std::string& url) {
    return url.rfind("postgres://", 0) == 0 || url.rfind("postgresql://", 0) == 0;
}

// Returns null with a reason in `error` when any stage fails, the index included: a URL that names
// Redis does not quietly run without it.
std::unique_ptr<PgStorage> PgStorage::Open(const std::string& url, std::string& error) {
    const ParsedUrl parsed = Parse(url);
    std::string libpq = parsed.libpq;
    std::string schema;
    if (!parsed.schema.empty()) {
        schema = SchemaName(parsed.schema);
        // The search path travels as a startup option, so connections made later by a reconnect
        // get it too. %3D and %20 are the escaped "=" and space inside the option value. The
        // schema need not exist yet, which lets the pool connect before it is created. Raising the
        // message level hides the notices that IF NOT EXISTS gives for things already there.
        libpq += (libpq.find('?') == std::string::npos ? "?" : "&") + std::string("options=-csearch_path%3D") + schema +
                  "%20-cclient_min_messages%3Dwarning";
    }
    std::unique_ptr<PgStorage> store(new PgStorage());
    pg::Pool::Options options;
    // atoi gives 0 for text that is no number, so such a value ends up as a pool of one
    // connection.
    if (const char* n = std::getenv("VORLIX_PG_POOL")) options.size = std::max(1, std::atoi(n));
    // The zeroed buffer and the length one short of it keep a terminator in place even when the
    // host name is cut.
    char host[256] = "";
    ::gethostname(host, sizeof host - 1);
    // Written into claimed_by with each lease and compared again on release, so it has to differ
    // between processes that share the database.
    store->m_worker = std::string(host) + ":" + std::to_string(::getpid());
    // Leases shorter than 100 ms are raised to that.
    if (const char* n = std::getenv("VORLIX_VERIFY_LEASE_MS")) store->m_leaseMs = std::max(100LL, std::atoll(n));
    // Zero turns the name cache off: Named then stores nothing.
    if (const char* n = std::getenv("VORLIX_NAME_CACHE_MS")) store->m_nameTtl = std::chrono::milliseconds(std::max(0LL, std::atoll(n)));
    if (!store->m_pool.Open(libpq, options, error)) {
        error = "PostgreSQL: " + error;
        return nullptr;
    }
    // A schema name cannot be a bound parameter, so it is put into the text; SchemaName has left
    // only lower-case letters, digits and underscores in it.
    if (!schema.empty() && !store->m_pool.With([&](pg::Conn& c) {
            return c.Script("CREATE SCHEMA IF NOT EXISTS \"" + schema + "\"");
        })) {
        error = "PostgreSQL: cannot create schema " + schema;
        return nullptr;
    }
    if (!store->Migrate(error)) return nullptr;
    if (!parsed.redis.empty()) {
        store->m_index = std::make_unique<RankIndex>();
        // The pointer stays valid when the unique_ptr is returned, since only ownership moves and
        // not the object. The destructor drops the index before the pool goes.
        PgStorage* self = store.get();
        // Hands the index one page of a board at a time. Paging by the last account id seen,
        // rather than by an offset, means that rows inserted between two pages neither shift nor
        // repeat the ones still to come.
        auto source = [self](const BoardKey& key, const std::string& after, int limit,
                             std::vector<RankIndex::Best>& page) {
            return self->m_pool.With([&](pg::Conn& c) {
                page.clear();
                pg::Result r = c.Exec("SELECT account_id, value, achieved_ms FROM bests WHERE board = $1 AND"
                                      " bucket = $2 AND account_id > $3 ORDER BY account_id LIMIT $4",
                                      {int64_t(key.board), key.bucket, after, int64_t(limit)});
                if (!r.ok()) return false;
                for (int i = 0; i < r.rows(); ++i) page.push_back({std::string(r.Text(i, 0)), r.Int(i, 1), r.Int(i, 2)});
                return true;
            });
        };
        // The schema goes into the key prefix, so that stores with different schemas can share one
        // Redis without mixing their boards.
        if (!store->m_index->Open(parsed.redis, source, schema.empty() ? "vx" : "vx:" + schema, error)) {
            error = "Redis: " + error;
            return nullptr;
        }
    }
    return store;
}

PgStorage::~PgStorage() { m_index.reset(); } // its rebuild thread reads through the pool

// The advisory lock belongs to the session, so locking, every step and unlocking have to use this
// one connection. If the link breaks, the server frees the lock and a new attempt starts over,
// skipping the steps already committed.
bool PgStorage::Migrate(std::string& error) {
    const bool ok = m_pool.With([&](pg::Conn& c) {
        // One process migrates at a time; the others wait here and then find nothing to do.
        if (!c.Run("SELECT pg_advisory_lock(hashtext(current_schema()))")) return false;
        bool fine = c.Script("CREATE TABLE IF NOT EXISTS schema_migrations(version integer PRIMARY KEY,"
                             " applied_at timestamptz NOT NULL DEFAULT now())");
        // MAX over an empty table is NULL; COALESCE makes it 0, so a new database runs every step.
        int64_t have = 0;
        if (fine) {
            pg::Result r = c.Exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
            fine = r.ok();
            if (fine) have = r.Int(0, 0);
        }
        for (const Migration& m : MIGRATIONS) {
            // With version 1 recorded, step 1 is skipped and step 2 runs. After a failed step the
            // rest are passed over, since a later one may build on it.
            if (!fine || m.version <= have) continue;
            // The step and its version row commit together, so a failure leaves neither and the
            // step can be tried again.
            fine = c.Transaction([&] {
                return c.Script(m.sql) &&
                       c.Run("INSERT INTO schema_migrations(version) VALUES($1)", {int64_t(m.version)});
            });
            // Quiet: the server's first line of output is the address it listens on.
            if (fine) spdlog::debug("storage: schema at version {}", m.version);
        }
        // Needed after a failed step as well: the connection goes back to the pool still open, and
        // a lock left on it would keep other processes waiting.
        c.Run("SELECT pg_advisory_unlock(hashtext(current_schema()))");
        return fine;
    });
    if (!ok) error = "PostgreSQL: the schema migration failed";
    return ok;
}

// --- accounts

bool PgStorage::CreateAccount(const Account& a, const std::string& tokenHash) {
    // Also false when the id or the token hash is already taken, as both are unique in the table.
    return m_pool.With([&](pg::Conn& c) {
        return c.Run("INSERT INTO accounts(id, token_hash, name, created_ms) VALUES($1, $2, $3, $4)",
                     {a.id, tokenHash, a.name, a.createdMs});
    });
}

namespace {
// Expects id, name and created_ms in that order from both lookups below.
std::optional<Account> AccountRow(const pg::Result& r) {
    if (!r.ok() || r.rows() == 0) return std::nullopt;
    return Account{std::string(r.Text(0, 0)), std::string(r.Text(0, 1)), r.Int(0, 2)};
}
} // namespace

// An empty answer means either that no account has this hash or that the query failed; callers
// cannot tell the two apart.
std::optional<Account> PgStorage::AccountByTokenHash(const std::string& tokenHash) {
    std::optional<Account> out;
    m_pool.With([&](pg::Conn& c) {
        pg::Result r = c.Exec("SELECT id, name, created_ms FROM accounts WHERE token_hash = $1", {tokenHash});
        out = AccountRow(r);
        return r.ok();
    });
    return out;
}

std::optional<Account> PgStorage::AccountById(const std::string& id) {
    std::optional<Account> out;
    m_pool.With([&](pg::Conn& c) {
        pg::Result r = c.Exec("SELECT id, name, created_ms FROM accounts WHERE id = $1", {id});
        out = AccountRow(r);
        return r.ok();
    });
    return out;
}

// True only when the account exists. PostgreSQL counts matched rows, so setting the name it
// already has also counts as 1.
bool PgStorage::RenameAccount(const std::string& id, const std::string& name) {
    int64_t changed = 0;
    m_pool.With([&](pg::Conn& c) {
        pg::Result r = c.Exec("UPDATE accounts SET name = $1 WHERE id = $2", {name, id});
        changed = r.affected();
        return r.ok();
    });
    std::lock_guard lock(m_nameLock);
    // Drops the cached name so this process looks it up afresh. Other processes have caches of
    // their own and show the old name until their entry runs out.
    m_names.erase(id);
    return changed == 1;
}

// --- leaderboards

std::vector<RankedEntry> PgStorage::Named(const std::vector<RankIndex::Hit>& hits) {
    // Turns index hits, which carry no names, into full entries in the same order. Names come from
    // the cache where still fresh and the others from a single query, made without holding the
    // lock so that other readers are not kept waiting for the database.
    std::vector<RankedEntry> out;
    if (hits.empty()) return out;
    constexpr size_t MAX_CACHED_NAMES = 200'000; // a few top pages of every board, many times over
    const auto now = std::chrono::steady_clock::now();
    // Copies rather than references into the cache, because another thread may clear it once the
    // lock is released.
    std::unordered_map<std::string, std::string> names;
    std::vector<std::string> ids; // the ones to look up
    {
        std::lock_guard lock(m_nameLock);
        for (const auto& h : hits) {
            auto it = m_names.find(h.accountId);
            if (it != m_names.end() && it->second.until > now) names[h.accountId] = it->second.name;
            else ids.push_back(h.accountId);
        }
    }
    if (!ids.empty()) {
        std::unordered_map<std::string, std::string> found;
        const bool ok = m_pool.With([&](pg::Conn& c) {
            found.clear();
            pg::Result r = c.Exec("SELECT id, name FROM accounts WHERE id = ANY($1::text[])", {TextArray(ids)});
            for (int i = 0; i < r.rows(); ++i) found[std::string(r.Text(i, 0))] = std::string(r.Text(i, 1));
            return r.ok();
        });
        if (ok && m_nameTtl.count() > 0) {
            std::lock_guard lock(m_nameLock);
            // The cache is emptied whole instead of evicting single entries: with 199,990 names
            // held and 20 found, the sum passes 200,000, so it restarts with just those 20.
            if (m_names.size() + found.size() > MAX_CACHED_NAMES) m_names.clear();
            for (const auto& [id, name] : found) m_names[id] = {name, now + m_nameTtl};
        }
        names.merge(found);
    }
    // An account whose name was not found still gets its entry, with an empty name from
    // operator[], so ranks have no gaps.
    for (const auto& h : hits) out.push_back({h.rank, h.accountId, names[h.accountId], h.value, h.achievedMs});
    return out;
}

// Ranks follow value descending, then the earlier time, then the smaller account id. The id makes
// the order total, so pages neither overlap nor skip tied rows while the board is unchanged.
std::vector<RankedEntry> PgStorage::Top(const BoardKey& key, int64_t offset, int64_t limit) {
    if (limit <= 0 || offset < 0) return {};
    if (m_index)
        if (auto hits = m_index->Top(key, offset, limit)) return Named(*hits);
    std::vector<RankedEntry> out;
    m_pool.With([&](pg::Conn& c) {
        out.clear();
        pg::Result r = c.Exec((std::string(RANKED) + "WHERE b.board = $1 AND b.bucket = $2"
                                                     " ORDER BY b.value DESC, b.achieved_ms, b.account_id LIMIT $3 OFFSET $4")
                                  .c_str(),
                              {int64_t(key.board), key.bucket, limit, offset});
        // Ranks start at 1: with offset 20, row 0 is rank 21.
        for (int i = 0; i < r.rows(); ++i) out.push_back(EntryAt(r, i, offset + i + 1));
        return r.ok();
    });
    return out;
}

// Works on the caller's connection so that Around can use it inside its own transaction. Empty
// means no best on this board or a failed statement; callers check broken() to know whether to ask
// for another attempt.
std::optional<RankedEntry> PgStorage::RankInStore(pg::Conn& c, const BoardKey& key, const std::string& accountId) {
    pg::Result mine = c.Exec((std::string(RANKED) + "WHERE b.board = $1 AND b.bucket = $2 AND b.account_id = $3").c_str(),
                             {int64_t(key.board), key.bucket, accountId});
    if (!mine.ok() || mine.rows() == 0) return std::nullopt;
    RankedEntry e = EntryAt(mine, 0, 0);
    // Counts the rows strictly ahead in the order Top uses. With three higher values and one equal
    // value reached earlier the count is 4 and the rank 5. The three-part comparison has to change
    // together with that order.
    pg::Result ahead = c.Exec("SELECT COUNT(*) FROM bests WHERE board = $1 AND bucket = $2 AND"
                              " (value > $3 OR (value = $3 AND (achieved_ms < $4 OR (achieved_ms = $4 AND account_id < $5))))",
                              {int64_t(key.board), key.bucket, e.value, e.achievedMs, e.accountId});
    if (!ahead.ok()) return std::nullopt;
    e.rank = ahead.Int(0, 0) + 1;
    return e;
}

std::optional<RankedEntry> PgStorage::RankOf(const BoardKey& key, const std::string& accountId) {
    if (m_index)
        if (auto hits = m_index->Around(key, accountId, 0, 0)) {
            // An empty answer from the index is final: the account is not on the board. Only a
            // missing answer leads to the SQL below.
            if (hits->empty()) return std::nullopt;
            return Named(*hits).front();
        }
    std::optional<RankedEntry> out;
    m_pool.With([&](pg::Conn& c) {
        out = RankInStore(c, key, accountId);
        // An account without a best is a normal result, so only a broken link is reported as
        // failure and tried again.
        return !c.broken();
    });
    return out;
}

std::vector<RankedEntry> PgStorage::Around(const BoardKey& key, const std::string& accountId, int64_t before,
                                           int64_t after) {
    // A negative count would be an error in SQL's LIMIT; zero simply gives no neighbours on that
    // side.
    before = std::max<int64_t>(0, before);
    after = std::max<int64_t>(0, after);
    if (m_index)
        if (auto hits = m_index->Around(key, accountId, before, after)) return Named(*hits);
    std::vector<RankedEntry> out;
    m_pool.With([&](pg::Conn& c) {
        out.clear();
        return c.Transaction([&] {
            // One snapshot for the rank and the neighbours.
            if (!c.Run("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY")) return false;
            const auto me = RankInStore(c, key, accountId);
            if (!me) return !c.broken();
            // Sorted in reverse board order, so that LIMIT keeps the neighbours closest above the
            // player and not the top of the board.
            pg::Result up = c.Exec((std::string(RANKED) +
                                    "WHERE b.board = $1 AND b.bucket = $2 AND (b.value > $3 OR (b.value = $3 AND"
                                    " (b.achieved_ms < $4 OR (b.achieved_ms = $4 AND b.account_id < $5))))"
                                    " ORDER BY b.value, b.achieved_ms DESC, b.account_id DESC LIMIT $6")
                                       .c_str(),
                                   {int64_t(key.board), key.bucket, me->value, me->achievedMs, me->accountId, before});
            pg::Result down = c.Exec((std::string(RANKED) +
                                      "WHERE b.board = $1 AND b.bucket = $2 AND (b.value < $3 OR (b.value = $3 AND"
                                      " (b.achieved_ms > $4 OR (b.achieved_ms = $4 AND b.account_id > $5))))"
                                      " ORDER BY b.value DESC, b.achieved_ms, b.account_id LIMIT $6")
                                         .c_str(),
                                     {int64_t(key.board), key.bucket, me->value, me->achievedMs, me->accountId, after});
            if (!up.ok() || !down.ok()) return false;
            // Row 0 is the nearest one, so the rows are walked backwards to give board order. For
            // rank 10 and three rows, i = 2, 1, 0 gives ranks 7, 8, 9; the loop after the player
            // goes on with 11.
            for (int i = up.rows() - 1; i >= 0; --i) out.push_back(EntryAt(up, i, me->rank - i - 1));
            out.push_back(*me);
            for (int i = 0; i < down.rows(); ++i) out.push_back(EntryAt(down, i, me->rank + i + 1));
            return true;
        });
    });
    return out;
}

// Gives 0 for an empty board and also when the query fails.
int64_t PgStorage::Count(const BoardKey& key) {
    if (m_index)
        if (auto n = m_index->Count(key)) return *n;
    int64_t n = 0;
    m_pool.With([&](pg::Conn& c) {
        pg::Result r = c.Exec("SELECT COUNT(*) FROM bests WHERE board = $1 AND bucket = $2", {int64_t(key.board), key.bucket});
        if (r.ok()) n = r.Int(0, 0);
        return r.ok();
    });
    return n;
}

// --- submissions

int64_t PgStorage::AddSubmission(const NewSubmission& n) {
    // Ids come from a bigserial that starts at 1, so 0 is free to mean that nothing was stored.
    // The row takes state 0 by default and thereby joins the pending ones.
    int64_t id = 0;
    m_pool.With([&](pg::Conn& c) {
        pg::Result r = c.Exec("INSERT INTO submissions(account_id, score, size, level, game_version, received_ms, replay)"
                              " VALUES($1, $2, $3, $4, $5, $6, $7) RETURNING id",
                              {n.accountId, n.score, n.size, n.level, n.gameVersion, n.receivedMs, n.replay});
        if (r.ok() && r.rows() == 1) id = r.Int(0, 0);
        return r.ok();
    });
    return id;
}

// The replay is fetched only on request, so callers that need just the state do not transfer it.
// Column 10 exists only in the first of the two queries.
std::optional<Submission> PgStorage::LoadSubmission(int64_t id, bool withReplay) {
    std::optional<Submission> out;
    m_pool.With([&](pg::Conn& c) {
        pg::Result r = c.Exec(withReplay ? "SELECT id, account_id, score, size, level, game_version, state, reason,"
                                           " received_ms, decided_ms, replay FROM submissions WHERE id = $1"
                                         : "SELECT id, account_id, score, size, level, game_version, state, reason,"
                                           " received_ms, decided_ms FROM submissions WHERE id = $1",
                              {id});
        if (!r.ok()) return false;
        // No such id is an answer, not a failure: the lambda succeeds and the result stays empty.
        if (r.rows() == 0) return true;
        Submission s;
        s.id = r.Int(0, 0);
        s.accountId = r.Text(0, 1);
        s.score = int32_t(r.Int(0, 2));
        s.size = int32_t(r.Int(0, 3));
        s.level = int32_t(r.Int(0, 4));
        s.gameVersion = r.Text(0, 5);
        s.state = SubmissionState(r.Int(0, 6));
        s.reason = r.Text(0, 7);
        s.receivedMs = r.Int(0, 8);
        s.decidedMs = r.Int(0, 9);
        if (withReplay) s.replay = r.Bytes(0, 10);
        out = std::move(s);
        return true;
    });
    return out;
}

// Records a verdict and, for a verified run, the bests it raised, in one transaction. The first
// verdict wins: "state = 0" matches no row once a submission is decided, so a second call, perhaps
// from a process whose lease ran out, changes nothing and returns false.
bool PgStorage::FinishSubmission(int64_t id, SubmissionState verdict, const std::string& reason, int64_t decidedMs,
                                 const std::vector<BestUpdate>& bests) {
    std::string accountId;
    std::vector<BestUpdate> changed;
    const bool ok = m_pool.With([&](pg::Conn& c) {
        return c.Transaction([&] {
            pg::Result r = c.Exec("UPDATE submissions SET state = $1, reason = $2, decided_ms = $3"
                                  " WHERE id = $4 AND state = 0 RETURNING account_id",
                                  {int64_t(verdict), reason, decidedMs, id});
            if (!r.ok() || r.rows() != 1) return false;
            // Taken from the stored row, so the bests go to whoever sent the submission.
            accountId = r.Text(0, 0);
            if (verdict != SubmissionState::Verified) return true;
            changed.clear();
            for (const BestUpdate& b : bests) {
                // A row comes back only when this run raised the best.
                pg::Result up = c.Exec("INSERT INTO bests(board, bucket, account_id, value, achieved_ms)"
                                       " VALUES($1, $2, $3, $4, $5) ON CONFLICT(board, bucket, account_id) DO UPDATE"
                                       " SET value = excluded.value, achieved_ms = excluded.achieved_ms"
                                       " WHERE excluded.value > bests.value RETURNING value",
                                       {int64_t(b.key.board), b.key.bucket, accountId, b.value, decidedMs});
                if (!up.ok()) return false;
                if (up.rows() == 1) changed.push_back(b);
            }
            return true;
        });
    });
    {
        std::lock_guard lock(m_claimLock);
        m_claimed.erase(id); // decided here or elsewhere: not ours to hold any more
    }
    // The store has it; the index learns the new bests after the commit. Each is a state the store
    // held, and the index keeps the higher of two, so late or repeated offers do no harm.
    if (ok && m_index)
        for (const BestUpdate& b : changed) m_index->Offer(b.key, {{accountId, b.value, decidedMs}});
    return ok;
}

// Looks without claiming: submissions under a running lease are listed too.
std::vector<int64_t> PgStorage::PendingSubmissions(int64_t limit) {
    std::vector<int64_t> out;
    m_pool.With([&](pg::Conn& c) {
        out.clear();
        pg::Result r = c.Exec("SELECT id FROM submissions WHERE state = 0 ORDER BY id LIMIT $1", {limit});
        for (int i = 0; i < r.rows(); ++i) out.push_back(r.Int(i, 0));
        return r.ok();
    });
    return out;
}

// Leases up to `limit` undecided submissions, oldest first. SKIP LOCKED lets several processes
// claim at once and get different rows without waiting for each other. A lease that has run out
// makes the row available again, so work held by a stopped process is picked up by another.
std::vector<int64_t> PgStorage::ClaimSubmissions(int64_t limit, int64_t leaseMs) {
    std::vector<int64_t> out;
    m_pool.With([&](pg::Conn& c) {
        out.clear();
        pg::Result r = c.Exec("UPDATE submissions SET lease_until = now() + $2 * interval '1 millisecond',"
                              " attempts = attempts + 1, claimed_by = $3 WHERE id IN (SELECT id FROM submissions WHERE state = 0 AND"
                              " lease_until < now() ORDER BY id LIMIT $1 FOR UPDATE SKIP LOCKED) RETURNING id",
                              {limit, leaseMs, m_worker});
        for (int i = 0; i < r.rows(); ++i) out.push_back(r.Int(i, 0));
        // RETURNING promises no order, so the ids are sorted to put the oldest first again.
        std::sort(out.begin(), out.end());
        return r.ok();
    });
    return out;
}

void PgStorage::ReleaseSubmission(int64_t id) {
    {
        std::lock_guard lock(m_claimLock);
        m_claimed.erase(id);
    }
    // Only a lease still ours: another process may hold it by now.
    m_pool.With([&](pg::Conn& c) {
        // '-infinity' lets any process claim the row right away instead of waiting for the lease
        // to end. The attempt stays counted.
        return c.Run("UPDATE submissions SET lease_until = '-infinity' WHERE id = $1 AND state = 0 AND claimed_by = $2",
                     {id, m_worker});
    });
}

// Fills this process's share up to `limit` and returns all it holds, so an id comes back on each
// call until it is finished or released. With 5 held and a limit of 8, 3 more are claimed. The
// lock is held across the query so that two threads cannot both fill the same gap.
std::vector<int64_t> PgStorage::TakeSubmissions(int64_t limit) {
    std::lock_guard lock(m_claimLock);
    if (int64_t(m_claimed.size()) < limit)
        for (int64_t id : ClaimSubmissions(limit - int64_t(m_claimed.size()), m_leaseMs)) m_claimed.insert(id);
    return {m_claimed.begin(), m_claimed.end()};
}

// --- remote settings

std::map<std::string, int64_t> PgStorage::Config() {
    std::map<std::string, int64_t> out;
    m_pool.With([&](pg::Conn& c) {
        out.clear();
        pg::Result r = c.Exec("SELECT key, value FROM config");
        for (int i = 0; i < r.rows(); ++i) out[std::string(r.Text(i, 0))] = r.Int(i, 1);
        return r.ok();
    });
    return out;
}

// The value and its log line commit together, so the log has an entry for each stored change,
// including one that sets the same value again.
bool PgStorage::SetConfig(const std::string& key, int64_t value, int64_t nowMs) {
    return m_pool.With([&](pg::Conn& c) {
        return c.Transaction([&] {
            return c.Run("INSERT INTO config(key, value) VALUES($1, $2) ON CONFLICT(key) DO UPDATE SET value = $2",
                         {key, value}) &&
                   c.Run("INSERT INTO config_log(key, value, time_ms) VALUES($1, $2, $3)", {key, value, nowMs});
        });
    });
}

// --- analytics

bool PgStorage::EnsureEventPartition(pg::Conn& c, int64_t day) {
    {
        std::lock_guard lock(m_partitionLock);
        // Known days skip the database, so normally just the first batch of a day pays for the
        // check.
        if (m_partitions.count(day)) return true;
    }
    // The name and bounds are numbers this function computes, never text from a request.
    const std::string name = "events_d" + std::to_string(day);
    // Opens its own transaction, so it must be called before the caller begins one. The lock lasts
    // until commit and lets one process at a time create partitions. The lower bound is inclusive
    // and the upper exclusive: day 1 runs from 86,400,000 up to but not including 172,800,000.
    const bool ok = c.Transaction([&] {
        return c.Run("SELECT pg_advisory_xact_lock(hashtext(current_schema() || '.events'))") &&
               c.Script("CREATE TABLE IF NOT EXISTS " + name + " PARTITION OF events FOR VALUES FROM (" +
                        std::to_string(day * MS_PER_DAY) + ") TO (" + std::to_string((day + 1) * MS_PER_DAY) + ")");
    });
    if (ok) {
        std::lock_guard lock(m_partitionLock);
        m_partitions.insert(day);
    }
    return ok;
}

// Returns how many events were new, or -1 on failure: 5 events of which 2 are known give 3, and a
// batch sent twice gives 0 the second time. The batch is stored whole or not at all.
int64_t PgStorage::AddEvents(const std::string& accountId, const std::vector<AnalyticsEvent>& events,
                             int64_t receivedMs) {
    int64_t added = -1;
    // The day comes from the time of receipt, not from the event's own time, because the table is
    // partitioned by received_ms; the whole batch therefore needs a single partition.
    const int64_t day = receivedMs >= 0 ? receivedMs / MS_PER_DAY : -((-receivedMs + MS_PER_DAY - 1) / MS_PER_DAY);
    m_pool.With([&](pg::Conn& c) {
        added = -1;
        if (!EnsureEventPartition(c, day)) return false;
        int64_t n = 0;
        const bool ok = c.Transaction([&] {
            for (const AnalyticsEvent& e : events) {
                // The id table says whether the event came before, in any day's partition.
                pg::Result r = c.Exec("WITH fresh AS (INSERT INTO event_ids(account_id, event_id) VALUES($1, $2)"
                                      " ON CONFLICT DO NOTHING RETURNING 1)"
                                      " INSERT INTO events(account_id, event_id, time_ms, name, level, json, received_ms)"
                                      " SELECT $1, $2, $3, $4, $5, $6, $7 FROM fresh",
                                      {accountId, e.eventId, e.timeMs, e.name, e.level, e.json, receivedMs});
                if (!r.ok()) return false;
                n += r.affected();
            }
            return true;
        });
        if (ok) added = n;
        return ok;
    });
    return added;
}

// Gathers daily installs and active players, the level funnel and the returns after 1 and 7 days,
// all from one snapshot so that the figures agree with each other.
ReportData PgStorage::Report() {
    ReportData out;
    // UNION removes duplicates, leaving one row per account and day however many events or
    // submissions it had; counting rows per day then counts players.
    constexpr const char* ACTIVITY = "SELECT account_id, received_ms / 86400000 AS d FROM events UNION"
                                     " SELECT account_id, received_ms / 86400000 FROM submissions";
    m_pool.With([&](pg::Conn& c) {
        // The install total is added up row by row, so a second attempt has to start from zero.
        out = ReportData();
        return c.Transaction([&] {
            if (!c.Run("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY")) return false;
            // An ordered map merges the two queries by day and yields the days in sequence. A day
            // with neither installs nor activity gets no entry.
            std::map<int64_t, ReportDay> days;
            pg::Result installs = c.Exec("SELECT created_ms / 86400000 AS d, COUNT(*) FROM accounts GROUP BY d");
            pg::Result actives = c.Exec((std::string("SELECT d, COUNT(*) FROM (") + ACTIVITY + ") act GROUP BY d").c_str());
            // A player who reached level 5 reached levels 1 to 4 too.
            pg::Result tops = c.Exec("SELECT top, COUNT(*) FROM (SELECT MAX(level) AS top FROM events WHERE level > 0"
                                     " GROUP BY account_id) t GROUP BY top ORDER BY top DESC");
            if (!installs.ok() || !actives.ok() || !tops.ok()) return false;
            for (int i = 0; i < installs.rows(); ++i) {
                days[installs.Int(i, 0)].installs = installs.Int(i, 1);
                out.installs += installs.Int(i, 1);
            }
            for (int i = 0; i < actives.rows(); ++i) days[actives.Int(i, 0)].actives = actives.Int(i, 1);
            for (auto& [d, day] : days) {
                day.day = DayName(d);
                out.days.push_back(day);
            }
            int64_t reached = 0;
            // Walks from the highest level down with a running sum. Tops of level 5 for 2 players
            // and level 3 for 4 give 2, 2, 6, 6, 6 for levels 5 to 1; levels where nobody stopped
            // are filled in too. The list is then reversed to start at level 1.
            for (int i = 0, level = tops.rows() ? int(tops.Int(0, 0)) : 0; level >= 1; --level) {
                if (i < tops.rows() && tops.Int(i, 0) == level) reached += tops.Int(i++, 1);
                out.funnel.emplace_back(int32_t(level), reached);
            }
            std::reverse(out.funnel.begin(), out.funnel.end());
            for (auto [n, target] : {std::pair{1, &out.day1}, std::pair{7, &out.day7}}) {
                // Counts the accounts old enough to be judged, then those active exactly n days
                // after the day they were created. If the last active day is 10, the 7-day figure
                // takes accounts from day 3 or before, and one from day 3 counts as returned only
                // if active on day 10. Without activity MAX is NULL, the condition holds for no
                // account and both counts are 0.
                pg::Result r = c.Exec((std::string("WITH act AS (") + ACTIVITY +
                                       "), last AS (SELECT MAX(d) AS m FROM act)"
                                       " SELECT COUNT(*), COUNT(*) FILTER (WHERE EXISTS(SELECT 1 FROM act WHERE"
                                       " act.account_id = a.id AND act.d = a.created_ms / 86400000 + $1))"
                                       " FROM accounts a, last WHERE a.created_ms / 86400000 + $1 <= last.m")
                                          .c_str(),
                                      {int64_t(n)});
                if (!r.ok()) return false;
                *target = {r.Int(0, 0), r.Int(0, 1)};
            }
            return true;
        });
    });
    return out;
}

} // namespace server
