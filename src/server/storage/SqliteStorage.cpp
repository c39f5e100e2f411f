/*
 * Stores accounts, ranked bests, submitted runs, settings and analytics in SQLite through small
 * RAII helpers. A write method holds m_writeLock and runs a Stmt on the writer connection, wrapped
 * in a Transaction when several statements must succeed together. A read method borrows a pooled
 * connection through AcquireReader() and gives it back when the Reader goes out of scope. Scores
 * travel from AddSubmission, as pending rows, to FinishSubmission, which raises the bests and
 * board_counts that Top, RankOf, Around and Count read. Open() must create the schema on the
 * writer before it opens the readers.
 */
#include "server/storage/SqliteStorage.h"

#include "server/storage/Periods.h"

#include <sqlite3.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace server {

namespace {

// Runs at each opening of the writer, so each statement must be harmless when its object already
// exists. IF NOT EXISTS also means that a column changed here does not reach a table already in
// the file. The bests key gives an account one row per board and bucket, and bests_rank holds
// those rows in the order that Top and Around walk.
constexpr const char* SCHEMA = R"SQL(
CREATE TABLE IF NOT EXISTS accounts(
  id TEXT PRIMARY KEY, token_hash TEXT NOT NULL UNIQUE, name TEXT NOT NULL, created_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS bests(
  board INTEGER NOT NULL, bucket TEXT NOT NULL, account_id TEXT NOT NULL, value INTEGER NOT NULL,
  achieved_ms INTEGER NOT NULL, PRIMARY KEY(board, bucket, account_id));
CREATE INDEX IF NOT EXISTS bests_rank ON bests(board, bucket, value DESC, achieved_ms, account_id);
-- Players per board, kept with every new entry, so "of N players" is one row instead of a count.
CREATE TABLE IF NOT EXISTS board_counts(
  board INTEGER NOT NULL, bucket TEXT NOT NULL, players INTEGER NOT NULL, PRIMARY KEY(board, bucket));
CREATE TABLE IF NOT EXISTS submissions(
  id INTEGER PRIMARY KEY AUTOINCREMENT, account_id TEXT NOT NULL, score INTEGER NOT NULL,
  size INTEGER NOT NULL, level INTEGER NOT NULL, game_version TEXT NOT NULL, state INTEGER NOT NULL,
  reason TEXT NOT NULL DEFAULT '', received_ms INTEGER NOT NULL, decided_ms INTEGER NOT NULL DEFAULT 0,
  replay BLOB NOT NULL);
CREATE INDEX IF NOT EXISTS submissions_pending ON submissions(state, id);
CREATE INDEX IF NOT EXISTS submissions_activity ON submissions(account_id, received_ms);
CREATE TABLE IF NOT EXISTS config(key TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS config_log(key TEXT NOT NULL, value INTEGER NOT NULL, time_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS events(
  account_id TEXT NOT NULL, event_id TEXT NOT NULL, time_ms INTEGER NOT NULL, name TEXT NOT NULL,
  level INTEGER NOT NULL, json TEXT NOT NULL, received_ms INTEGER NOT NULL,
  PRIMARY KEY(account_id, event_id));
CREATE INDEX IF NOT EXISTS events_activity ON events(account_id, received_ms);
)SQL";

// The ranking order as SQL: better value first, then who reached it first, then the id.
constexpr const char* RANKED_COLUMNS =
    "b.account_id, a.name, b.value, b.achieved_ms FROM bests b JOIN accounts a ON a.id = b.account_id";

// One prepared statement; every value is bound, never pasted into the SQL.
class Stmt {
public:
    // If preparing fails, the handle stays null: Bind and Reset then do nothing, Step() gives
    // false and Run() reports the failure. Callers can therefore chain calls and test only the
    // last result.
    Stmt(sqlite3* db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            spdlog::error("storage: cannot prepare: {}", sqlite3_errmsg(db));
            m_stmt = nullptr;
        }
    }
    ~Stmt() { sqlite3_finalize(m_stmt); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    explicit operator bool() const { return m_stmt != nullptr; }
    // Parameters count from 1, while the columns read by Int, Text and Blob count from 0.
    Stmt& Bind(int i, int64_t v) {
        if (m_stmt) sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    Stmt& Bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary string may
        // be bound and die before Step().
        if (m_stmt) sqlite3_bind_text(m_stmt, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& BindBlob(int i, const std::vector<uint8_t>& v) {
        // An empty vector may return a null data(), and SQLite binds a null pointer as NULL, which
        // a NOT NULL column such as replay rejects. A non-null pointer with length 0 binds an
        // empty blob instead.
        if (m_stmt) sqlite3_bind_blob(m_stmt, i, v.empty() ? "" : (const void*)v.data(), int(v.size()),
                                      SQLITE_TRANSIENT);
        return *this;
    }
    // True while a row is ready.
    bool Step() {
        if (!m_stmt) return false;
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        // False from Step() means either the end of the rows or an error; m_failed keeps the two
        // apart for Run().
        if (rc != SQLITE_DONE) {
            spdlog::error("storage: {}", sqlite3_errmsg(m_db));
            m_failed = true;
        }
        return false;
    }
    // Runs a statement that returns no rows; false when it failed.
    bool Run() {
        Step();
        return m_stmt && !m_failed;
    }
    // Ready for the next binding (a statement run once per row of a batch).
    Stmt& Reset() {
        // Resetting alone keeps the old bindings. Clearing them turns a parameter that was not
        // bound again into NULL, rather than silently reusing the value of the previous row.
        if (m_stmt) sqlite3_reset(m_stmt), sqlite3_clear_bindings(m_stmt);
        m_failed = false;
        return *this;
    }
    // The column readers are meant for use after Step() returned true, while that row is current.
    int64_t Int(int col) const { return sqlite3_column_int64(m_stmt, col); }
    std::string Text(int col) const {
        // The pointer belongs to SQLite and lasts only until the next step, reset or finalize, so
        // the text is copied out. The byte count is asked for after the text, so it measures the
        // UTF-8 form, and a NULL column becomes an empty string.
        const auto* p = sqlite3_column_text(m_stmt, col);
        return p ? std::string(reinterpret_cast<const char*>(p), size_t(sqlite3_column_bytes(m_stmt, col)))
                 : std::string();
    }
    std::vector<uint8_t> Blob(int col) const {
        const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(m_stmt, col));
        return p ? std::vector<uint8_t>(p, p + sqlite3_column_bytes(m_stmt, col)) : std::vector<uint8_t>();
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_failed = false;
};

bool Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        spdlog::error("storage: {}: {}", sql, message ? message : "?");
        // SQLite allocates the message itself, so it has to be released with sqlite3_free.
        sqlite3_free(message);
        return false;
    }
    return true;
}

// BEGIN IMMEDIATE ... COMMIT, rolled back unless Commit() succeeded.
class Transaction {
public:
    // IMMEDIATE takes SQLite's write lock at the start, so what a method reads inside the
    // transaction cannot be changed by another writer before its own writes. If BEGIN fails,
    // m_open stays false and the destructor has nothing to undo.
    explicit Transaction(sqlite3* db) : m_db(db), m_open(Exec(db, "BEGIN IMMEDIATE")) {}
    ~Transaction() {
        if (m_open) Exec(m_db, "ROLLBACK");
    }
    bool ok() const { return m_open; }
    bool Commit() {
        if (!m_open) return false;
        // Cleared before COMMIT so the destructor does not roll back a second time. A COMMIT that
        // fails can leave the transaction open on the shared writer, which would make the next
        // BEGIN fail, hence the ROLLBACK below.
        m_open = false;
        if (Exec(m_db, "COMMIT")) return true;
        Exec(m_db, "ROLLBACK");
        return false;
    }

private:
    sqlite3* m_db;
    bool m_open;
};

sqlite3* OpenConnection(const std::string& path, bool writer, std::string& error) {
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking of a connection, so one connection must never be used
    // by two threads at once. m_writeLock ensures that for the writer and the pool does so for the
    // readers.
    const int flags = writer ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX
                             : SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the error text and must be
        // closed. It is null only when SQLite could not allocate it.
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    // A statement that meets another connection's lock retries for up to 5000 ms before it fails
    // as busy.
    sqlite3_busy_timeout(db, 5000);
    // Reads walk the ranking index: map the file rather than copy pages into each connection's cache.
    Exec(db, "PRAGMA mmap_size=2147483648");
    // WAL with NORMAL sync: a commit is in the log before it returns, so a killed process keeps it
    // (only a power cut could lose the last commits, which FULL would add an fsync per write for).
    if (writer && !(Exec(db, "PRAGMA journal_mode=WAL") && Exec(db, "PRAGMA synchronous=NORMAL") &&
                    Exec(db, "PRAGMA foreign_keys=ON") && Exec(db, SCHEMA))) {
        // The message lives inside the connection, so it is copied into the string before the
        // close.
        error = sqlite3_errmsg(db);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// Reads columns 0 to 3 in the order set by RANKED_COLUMNS, so the two must change together. The
// rank is not stored in any table; the caller works it out and passes it in.
RankedEntry EntryFrom(const Stmt& s, int64_t rank) {
    return {rank, s.Text(0), s.Text(1), s.Int(2), s.Int(3)};
}

} // namespace

// Borrows one read connection for as long as it lives. A method declares its Reader before its
// statements, so these are finalized first and the connection returns to the pool with nothing
// running on it. The storage must outlive it, since the destructor uses its lock and list.
class SqliteStorage::Reader {
public:
    Reader(SqliteStorage& owner, sqlite3* db) : m_owner(&owner), m_db(db) {}
    // The source gives up its handle, so the connection goes back to the pool once and not twice.
    Reader(Reader&& o) noexcept : m_owner(o.m_owner), m_db(o.m_db) { o.m_db = nullptr; }
    ~Reader() {
        if (!m_db) return;
        std::lock_guard lock(m_owner->m_poolLock);
        m_owner->m_readers.push_back(m_db);
        m_owner->m_poolFree.notify_one();
    }
    sqlite3* db() const { return m_db; }

private:
    SqliteStorage* m_owner;
    sqlite3* m_db;
};

SqliteStorage::Reader SqliteStorage::AcquireReader() {
    // Blocks without a time limit while all the read connections are out. A method that holds a
    // Reader must not ask for a second one: with a pool of one it would wait for itself. That is
    // why Around calls RankOn on its own connection and not RankOf.
    std::unique_lock lock(m_poolLock);
    m_poolFree.wait(lock, [&] { return !m_readers.empty(); });
    sqlite3* db = m_readers.back();
    m_readers.pop_back();
    return Reader(*this, db);
}

std::unique_ptr<SqliteStorage> SqliteStorage::Open(const std::string& folder, std::string& error, int readers) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot create " + folder + ": " + ec.message();
        return nullptr;
    }
    const std::string path = (std::filesystem::path(folder) / FILE_NAME).string();
    std::unique_ptr<SqliteStorage> store(new SqliteStorage());
    // The writer comes first because it creates the file and the tables, which a read-only
    // connection cannot do. On each failure below, returning destroys the store, and its
    // destructor closes the connections opened so far.
    store->m_writer = OpenConnection(path, true, error);
    if (!store->m_writer) {
        error = path + ": " + error;
        return nullptr;
    }
    // A store from before the counts table (or a bulk load) gets its counts once.
    {
        Stmt counted(store->m_writer, "SELECT EXISTS(SELECT 1 FROM board_counts)");
        Stmt ranked(store->m_writer, "SELECT EXISTS(SELECT 1 FROM bests)");
        // Counts are rebuilt only when board_counts is empty and bests is not. A new store has
        // neither, and a store in normal use has both, so the full GROUP BY is skipped for them.
        if (counted.Step() && ranked.Step() && counted.Int(0) == 0 && ranked.Int(0) == 1 &&
            !Exec(store->m_writer, "INSERT INTO board_counts SELECT board, bucket, COUNT(*) FROM bests GROUP BY board, bucket")) {
            error = path + ": cannot count the boards";
            return nullptr;
        }
    }
    // At least one reader is opened even when zero or a negative number is asked for, as
    // AcquireReader would otherwise wait forever.
    for (int i = 0; i < std::max(1, readers); ++i) {
        sqlite3* db = OpenConnection(path, false, error);
        if (!db) {
            error = path + ": " + error;
            return nullptr;
        }
        store->m_readers.push_back(db);
        // m_readers shrinks and grows as connections are lent out, so this second list keeps each
        // handle for the destructor to close.
        store->m_allReaders.push_back(db);
    }
    return store;
}

SqliteStorage::~SqliteStorage() {
    // No call may still be running here: a lent connection would be closed under its user. A null
    // writer, left by a failed Open(), is fine because closing null does nothing.
    for (sqlite3* db : m_allReaders) sqlite3_close(db);
    sqlite3_close(m_writer);
}

// --- accounts

bool SqliteStorage::CreateAccount(const Account& account, const std::string& tokenHash) {
    std::lock_guard lock(m_writeLock);
    Stmt s(m_writer, "INSERT INTO accounts(id, token_hash, name, created_ms) VALUES(?, ?, ?, ?)");
    // Both id and token_hash are unique in the table, so a clash on either one makes the insert
    // fail and gives false.
    return s.Bind(1, account.id).Bind(2, tokenHash).Bind(3, account.name).Bind(4, account.createdMs).Run();
}

std::optional<Account> SqliteStorage::AccountByTokenHash(const std::string& tokenHash) {
    Reader r = AcquireReader();
    Stmt s(r.db(), "SELECT id, name, created_ms FROM accounts WHERE token_hash = ?");
    if (!s.Bind(1, tokenHash).Step()) return std::nullopt;
    return Account{s.Text(0), s.Text(1), s.Int(2)};
}

std::optional<Account> SqliteStorage::AccountById(const std::string& id) {
    Reader r = AcquireReader();
    Stmt s(r.db(), "SELECT id, name, created_ms FROM accounts WHERE id = ?");
    if (!s.Bind(1, id).Step()) return std::nullopt;
    return Account{s.Text(0), s.Text(1), s.Int(2)};
}

bool SqliteStorage::RenameAccount(const std::string& id, const std::string& name) {
    std::lock_guard lock(m_writeLock);
    Stmt s(m_writer, "UPDATE accounts SET name = ? WHERE id = ?");
    // An UPDATE that matches no row still succeeds, so the change count is what reveals an unknown
    // id. Setting the same name again counts as one changed row and gives true.
    return s.Bind(1, name).Bind(2, id).Run() && sqlite3_changes(m_writer) == 1;
}

// --- leaderboards

std::vector<RankedEntry> SqliteStorage::Top(const BoardKey& key, int64_t offset, int64_t limit) {
    std::vector<RankedEntry> out;
    // SQLite reads a negative LIMIT as no limit at all, so such values stop here.
    if (limit <= 0 || offset < 0) return out;
    Reader r = AcquireReader();
    Stmt s(r.db(), (std::string("SELECT ") + RANKED_COLUMNS +
                    " WHERE b.board = ? AND b.bucket = ? ORDER BY b.value DESC, b.achieved_ms, b.account_id"
                    " LIMIT ? OFFSET ?")
                       .c_str());
    // Ranks come from the position: with offset 20 the first row gets 20 + 0 + 1 = 21, the next
    // 22. This holds because the ORDER BY is the same full ordering that RankOn counts by.
    s.Bind(1, int64_t(key.board)).Bind(2, key.bucket).Bind(3, limit).Bind(4, offset);
    while (s.Step()) out.push_back(EntryFrom(s, offset + int64_t(out.size()) + 1));
    return out;
}

namespace {

// Rank of the account on one connection: one more than the players strictly ahead of it.
std::optional<RankedEntry> RankOn(sqlite3* db, const BoardKey& key, const std::string& accountId) {
    Stmt mine(db, (std::string("SELECT ") + RANKED_COLUMNS +
                   " WHERE b.board = ? AND b.bucket = ? AND b.account_id = ?")
                      .c_str());
    if (!mine.Bind(1, int64_t(key.board)).Bind(2, key.bucket).Bind(3, accountId).Step()) return std::nullopt;
    RankedEntry e = EntryFrom(mine, 0);
    // Mirrors the ORDER BY of Top as a condition. Take a player "b" with value 50 reached at time
    // 100, against 60, 50 at time 90, 50 at time 100 by "a", and 50 at time 100 by "c". The first
    // three are ahead and "c" is not, so the count is 3 and the rank 4.
    Stmt ahead(db, "SELECT COUNT(*) FROM bests WHERE board = ?1 AND bucket = ?2 AND (value > ?3 OR"
                   " (value = ?3 AND (achieved_ms < ?4 OR (achieved_ms = ?4 AND account_id < ?5))))");
    ahead.Bind(1, int64_t(key.board)).Bind(2, key.bucket).Bind(3, e.value).Bind(4, e.achievedMs).Bind(5, e.accountId);
    if (!ahead.Step()) return std::nullopt;
    e.rank = ahead.Int(0) + 1;
    return e;
}

} // namespace

std::optional<RankedEntry> SqliteStorage::RankOf(const BoardKey& key, const std::string& accountId) {
    Reader r = AcquireReader();
    return RankOn(r.db(), key, accountId);
}

std::vector<RankedEntry> SqliteStorage::Around(const BoardKey& key, const std::string& accountId, int64_t before,
                                               int64_t after) {
    std::vector<RankedEntry> out;
    Reader r = AcquireReader();
    // One read transaction, so the rank and the neighbours come from the same snapshot.
    Exec(r.db(), "BEGIN");
    // A plain BEGIN takes no snapshot by itself; the first read in here fixes it, and both walks
    // below then see the same rows.
    const auto me = RankOn(r.db(), key, accountId);
    if (me) {
        // Walk the ranking index away from the caller in both directions.
        Stmt up(r.db(), (std::string("SELECT ") + RANKED_COLUMNS +
                         " WHERE b.board = ?1 AND b.bucket = ?2 AND (b.value > ?3 OR (b.value = ?3 AND"
                         " (b.achieved_ms < ?4 OR (b.achieved_ms = ?4 AND b.account_id < ?5))))"
                         " ORDER BY b.value, b.achieved_ms DESC, b.account_id DESC LIMIT ?6")
                            .c_str());
        up.Bind(1, int64_t(key.board)).Bind(2, key.bucket).Bind(3, me->value).Bind(4, me->achievedMs);
        // A negative count would lift the limit and return the whole upper part of the board, so
        // it is raised to 0.
        up.Bind(5, me->accountId).Bind(6, std::max<int64_t>(0, before));
        while (up.Step()) out.push_back(EntryFrom(up, me->rank - int64_t(out.size()) - 1));
        // The upward walk meets the nearest player first. For rank 10 and before = 2 it yields 9
        // and then 8; reversing gives 8, 9, and the account's own 10 and the lower ranks 11, 12
        // follow in order.
        std::reverse(out.begin(), out.end());
        out.push_back(*me);
        Stmt down(r.db(), (std::string("SELECT ") + RANKED_COLUMNS +
                           " WHERE b.board = ?1 AND b.bucket = ?2 AND (b.value < ?3 OR (b.value = ?3 AND"
                           " (b.achieved_ms > ?4 OR (b.achieved_ms = ?4 AND b.account_id > ?5))))"
                           " ORDER BY b.value DESC, b.achieved_ms, b.account_id LIMIT ?6")
                              .c_str());
        down.Bind(1, int64_t(key.board)).Bind(2, key.bucket).Bind(3, me->value).Bind(4, me->achievedMs);
        down.Bind(5, me->accountId).Bind(6, std::max<int64_t>(0, after));
        for (int64_t rank = me->rank + 1; down.Step(); ++rank) out.push_back(EntryFrom(down, rank));
    }
    // Must run before the Reader returns the connection. A transaction left open would keep the
    // next borrower on this old snapshot and make its BEGIN fail.
    Exec(r.db(), "COMMIT");
    return out;
}

int64_t SqliteStorage::Count(const BoardKey& key) {
    Reader r = AcquireReader();
    Stmt s(r.db(), "SELECT players FROM board_counts WHERE board = ? AND bucket = ?");
    // A board gets its row with its first player, so a missing row means 0 players.
    return s.Bind(1, int64_t(key.board)).Bind(2, key.bucket).Step() ? s.Int(0) : 0;
}

// --- submissions

int64_t SqliteStorage::AddSubmission(const NewSubmission& n) {
    std::lock_guard lock(m_writeLock);
    Stmt s(m_writer, "INSERT INTO submissions(account_id, score, size, level, game_version, state, received_ms,"
                     " replay) VALUES(?, ?, ?, ?, ?, 0, ?, ?)");
    s.Bind(1, n.accountId).Bind(2, n.score).Bind(3, n.size).Bind(4, n.level).Bind(5, n.gameVersion);
    s.Bind(6, n.receivedMs).BindBlob(7, n.replay);
    // The last row id belongs to the connection, so it is read while m_writeLock still keeps other
    // inserts out. AUTOINCREMENT ids start at 1, which leaves 0 free to mean failure.
    return s.Run() ? sqlite3_last_insert_rowid(m_writer) : 0;
}

std::optional<Submission> SqliteStorage::LoadSubmission(int64_t id, bool withReplay) {
    Reader r = AcquireReader();
    // The two queries differ only in the trailing replay column, so the positions 0 to 9 below fit
    // both. Column 10 exists only when withReplay is set, and without it the blob is not read.
    Stmt s(r.db(), withReplay ? "SELECT id, account_id, score, size, level, game_version, state, reason,"
                                " received_ms, decided_ms, replay FROM submissions WHERE id = ?"
                              : "SELECT id, account_id, score, size, level, game_version, state, reason,"
                                " received_ms, decided_ms FROM submissions WHERE id = ?");
    if (!s.Bind(1, id).Step()) return std::nullopt;
    Submission out;
    out.id = s.Int(0);
    out.accountId = s.Text(1);
    out.score = int32_t(s.Int(2));
    out.size = int32_t(s.Int(3));
    out.level = int32_t(s.Int(4));
    out.gameVersion = s.Text(5);
    out.state = SubmissionState(s.Int(6));
    out.reason = s.Text(7);
    out.receivedMs = s.Int(8);
    out.decidedMs = s.Int(9);
    if (withReplay) out.replay = s.Blob(10);
    return out;
}

bool SqliteStorage::FinishSubmission(int64_t id, SubmissionState verdict, const std::string& reason,
                                     int64_t decidedMs, const std::vector<BestUpdate>& bests) {
    // The lock is declared before the transaction, so an early return rolls back first and
    // releases the lock afterwards. Each false below thus leaves the submission pending and the
    // boards as they were.
    std::lock_guard lock(m_writeLock);
    Transaction t(m_writer);
    if (!t.ok()) return false;
    std::string accountId;
    {
        // Checking for state 0 inside the write transaction lets only one caller decide a
        // submission; a second call finds no row and gets false. The block finalizes this query,
        // which stopped on a row, before the writes start.
        Stmt s(m_writer, "SELECT account_id FROM submissions WHERE id = ? AND state = 0");
        if (!s.Bind(1, id).Step()) return false;
        accountId = s.Text(0);
    }
    Stmt decide(m_writer, "UPDATE submissions SET state = ?, reason = ?, decided_ms = ? WHERE id = ?");
    if (!decide.Bind(1, int64_t(verdict)).Bind(2, reason).Bind(3, decidedMs).Bind(4, id).Run()) return false;
    if (verdict == SubmissionState::Verified) {
        Stmt insert(m_writer, "INSERT OR IGNORE INTO bests(board, bucket, account_id, value, achieved_ms)"
                              " VALUES(?, ?, ?, ?, ?)");
        Stmt raise(m_writer, "UPDATE bests SET value = ?4, achieved_ms = ?5"
                             " WHERE board = ?1 AND bucket = ?2 AND account_id = ?3 AND value < ?4");
        Stmt count(m_writer, "INSERT INTO board_counts(board, bucket, players) VALUES(?1, ?2, 1)"
                             " ON CONFLICT(board, bucket) DO UPDATE SET players = players + 1");
        for (const BestUpdate& b : bests) {
            insert.Reset().Bind(1, int64_t(b.key.board)).Bind(2, b.key.bucket).Bind(3, accountId);
            if (!insert.Bind(4, b.value).Bind(5, decidedMs).Run()) return false;
            // One change means the account is new on this board, so the player count goes up. If
            // the insert was ignored, a row already existed: the count stays and the value may
            // only be raised. With a stored best of 100, a new 100 fails value < ?4 and keeps its
            // earlier time, while 120 replaces both value and time.
            if (sqlite3_changes(m_writer) == 1) {
                if (!count.Reset().Bind(1, int64_t(b.key.board)).Bind(2, b.key.bucket).Run()) return false;
                continue;
            }
            // ?5 is the time of the decision, not the time the run was received, so ties between
            // players go to the one verified first.
            raise.Reset().Bind(1, int64_t(b.key.board)).Bind(2, b.key.bucket).Bind(3, accountId);
            if (!raise.Bind(4, b.value).Bind(5, decidedMs).Run()) return false;
        }
    }
    return t.Commit();
}

std::vector<int64_t> SqliteStorage::PendingSubmissions(int64_t limit) {
    std::vector<int64_t> out;
    Reader r = AcquireReader();
    // The limit reaches SQLite unchanged: 0 gives an empty list and a negative one gives all
    // pending ids.
    Stmt s(r.db(), "SELECT id FROM submissions WHERE state = 0 ORDER BY id LIMIT ?");
    s.Bind(1, limit);
    while (s.Step()) out.push_back(s.Int(0));
    return out;
}

// --- remote settings

std::map<std::string, int64_t> SqliteStorage::Config() {
    std::map<std::string, int64_t> out;
    Reader r = AcquireReader();
    Stmt s(r.db(), "SELECT key, value FROM config");
    while (s.Step()) out[s.Text(0)] = s.Int(1);
    return out;
}

bool SqliteStorage::SetConfig(const std::string& key, int64_t value, int64_t nowMs) {
    std::lock_guard lock(m_writeLock);
    Transaction t(m_writer);
    Stmt set(m_writer, "INSERT INTO config(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2");
    Stmt log(m_writer, "INSERT INTO config_log(key, value, time_ms) VALUES(?, ?, ?)");
    // The chain stops at the first failure, and the transaction's destructor then undoes what ran
    // before it. A value is therefore never stored without its log row.
    return t.ok() && set.Bind(1, key).Bind(2, value).Run() && log.Bind(1, key).Bind(2, value).Bind(3, nowMs).Run() &&
           t.Commit();
}

// --- analytics

int64_t SqliteStorage::AddEvents(const std::string& accountId, const std::vector<AnalyticsEvent>& events,
                                 int64_t receivedMs) {
    std::lock_guard lock(m_writeLock);
    Transaction t(m_writer);
    if (!t.ok()) return -1;
    int64_t added = 0;
    Stmt one(m_writer, "INSERT OR IGNORE INTO events(account_id, event_id, time_ms, name, level, json, received_ms)"
                       " VALUES(?, ?, ?, ?, ?, ?, ?)");
    for (const AnalyticsEvent& e : events) {
        one.Reset().Bind(1, accountId).Bind(2, e.eventId).Bind(3, e.timeMs).Bind(4, e.name).Bind(5, e.level);
        if (!one.Bind(6, e.json).Bind(7, receivedMs).Run()) return -1;
        // An ignored duplicate reports 0 changes. For a batch e1, e2, e1 where e2 was stored
        // earlier, the sum is 1 + 0 + 0 = 1. An empty batch gives 0, which is distinct from the -1
        // for failure.
        added += sqlite3_changes(m_writer);
    }
    return t.Commit() ? added : -1;
}

ReportData SqliteStorage::Report() {
    ReportData out;
    Reader r = AcquireReader();
    sqlite3* db = r.db();
    // All the queries below run in one read transaction, so installs, activity, funnel and
    // retention describe the same moment even while writes go on.
    Exec(db, "BEGIN");
    // Activity: a day on which an account sent an event or a run.
    constexpr const char* ACTIVITY = "SELECT account_id, received_ms / 86400000 AS d FROM events UNION"
                                     " SELECT account_id, received_ms / 86400000 FROM submissions";
    // Keyed by whole days since the epoch: the integer division by 86400000 ms puts time 172800001
    // on day 2. The ordered map merges installs and actives of a day and yields the days oldest
    // first; a day with neither gets no entry.
    std::map<int64_t, ReportDay> days;
    {
        Stmt s(db, "SELECT created_ms / 86400000 AS d, COUNT(*) FROM accounts GROUP BY d");
        while (s.Step()) days[s.Int(0)].installs = s.Int(1), out.installs += s.Int(1);
    }
    {
        // UNION drops repeated (account, day) pairs, so an account with many events and runs on
        // one day counts once.
        Stmt s(db, (std::string("SELECT d, COUNT(*) FROM (") + ACTIVITY + ") GROUP BY d").c_str());
        while (s.Step()) days[s.Int(0)].actives = s.Int(1);
    }
    for (auto& [d, day] : days) {
        day.day = DayName(d);
        out.days.push_back(day);
    }
    {
        // A player who reached level 5 reached levels 1 to 4 too.
        Stmt s(db, "SELECT top, COUNT(*) FROM (SELECT MAX(level) AS top FROM events WHERE level > 0"
                   " GROUP BY account_id) GROUP BY top ORDER BY top DESC");
        // Goes from the highest top level down, adding up players, and fills skipped levels with
        // the running total. Say 2 players topped out at level 5, 1 at level 3 and 4 at level 1.
        // The loop emits 5:2, 4:2, 3:3, 2:3, 1:7, and the reversed copy starts at level 1. With no
        // levelled events prev stays -1 and the funnel is empty.
        int64_t reached = 0;
        std::vector<std::pair<int32_t, int64_t>> funnel;
        int64_t prev = -1;
        while (s.Step()) {
            const int64_t level = s.Int(0);
            if (prev < 0) prev = level;
            for (; prev > level; --prev) funnel.emplace_back(int32_t(prev), reached);
            reached += s.Int(1);
            funnel.emplace_back(int32_t(level), reached);
            prev = level - 1;
        }
        // Fills the levels below the lowest top: if that was 3, levels 2 and 1 get the final
        // total.
        for (; prev >= 1; --prev) funnel.emplace_back(int32_t(prev), reached);
        out.funnel.assign(funnel.rbegin(), funnel.rend());
    }
    // An account joins the cohort only if its day N is not after the last active day. With last
    // day 100 and N = 7, creation day 93 counts and 94 does not. COALESCE covers an empty cohort,
    // where SUM gives NULL, and with no activity at all the comparison with NULL leaves the cohort
    // empty.
    for (auto [n, target] : {std::pair{1, &out.day1}, std::pair{7, &out.day7}}) {
        Stmt s(db, (std::string("WITH act AS (") + ACTIVITY +
                    "), last AS (SELECT MAX(d) AS m FROM act)"
                    " SELECT COUNT(*), COALESCE(SUM(EXISTS(SELECT 1 FROM act WHERE act.account_id = a.id AND"
                    " act.d = a.created_ms / 86400000 + ?1)), 0)"
                    " FROM accounts a, last WHERE a.created_ms / 86400000 + ?1 <= last.m")
                       .c_str());
        if (s.Bind(1, int64_t(n)).Step()) *target = {s.Int(0), s.Int(1)};
    }
    Exec(db, "COMMIT");
    return out;
}

bool SqliteStorage::SeedPlayers(int64_t count, const std::vector<std::string>& buckets, int64_t nowMs,
                                const std::function<std::string(int64_t)>& tokenHashOf) {
    std::lock_guard lock(m_writeLock);
    Transaction t(m_writer);
    // Existing accounts are kept while existing bests are replaced, so the load can be run again
    // on the same store.
    Stmt account(m_writer, "INSERT OR IGNORE INTO accounts(id, token_hash, name, created_ms) VALUES(?, ?, ?, ?)");
    Stmt best(m_writer, "INSERT OR REPLACE INTO bests(board, bucket, account_id, value, achieved_ms)"
                        " VALUES(?, ?, ?, ?, ?)");
    if (!t.ok() || !account || !best) return false;
    for (int64_t i = 0; i < count; ++i) {
        const std::string id = "bench-" + std::to_string(i);
        if (!account.Reset().Bind(1, id).Bind(2, tokenHashOf(i)).Bind(3, "Bench" + std::to_string(i)).Bind(4, nowMs).Run())
            return false;
        // With count = 1000, player 1 gets 7919 % 1001 = 912 on the score board and 912 / 8 = 114
        // on the size board. All rows share nowMs, so equal values are ranked by id as text, where
        // "bench-10" comes before "bench-2".
        for (const std::string& bucket : buckets)
            for (Board board : {Board::Score, Board::Size}) {
                // Spread values so ranks are mostly distinct, with some ties.
                const int64_t value = (i * 7919) % (count + 1) / (board == Board::Size ? 8 : 1);
                if (!best.Reset().Bind(1, int64_t(board)).Bind(2, bucket).Bind(3, id).Bind(4, value).Bind(5, nowMs).Run())
                    return false;
            }
    }
    // The replacing insert does not tell new rows from replaced ones, so the counts of all boards
    // are rebuilt from bests. This happens before the commit, so readers never see the new bests
    // with the old counts.
    return Exec(m_writer, "DELETE FROM board_counts") &&
           Exec(m_writer, "INSERT INTO board_counts SELECT board, bucket, COUNT(*) FROM bests GROUP BY board, bucket") &&
           t.Commit();
}

} // namespace server
