// What the online service keeps: accounts, the leaderboards' bests, submitted runs and their verdicts,
// remote settings, analytics events. The server reaches its store only through this interface; SQLite
// (SqliteStorage) is the default, other stores implement the same calls.
//
// Contract every implementation keeps:
// - Every call may run on any thread, concurrently with any other call (the server's request workers and
//   its verification workers share one Storage).
// - A call that returns success has made its write durable: it survives a kill -9 of the process.
// - Calls never throw; failures come back as false / nullopt / an empty result and are logged once.
// - Callers pass every time (ms since the Unix epoch, UTC) and every leaderboard bucket; the store keeps
//   no clock of its own, so tests can place a write on any day.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server {

enum class Board : uint8_t { Score = 0, Size = 1 };

// One leaderboard: a board and the period it counts, named by its bucket: "all", a UTC day
// "2026-12-25", or an ISO week "2026-W52" (see Periods.h).
struct BoardKey {
    Board board = Board::Score;
    std::string bucket;
    bool operator==(const BoardKey&) const = default;
};

struct Account {
    std::string id;   // public, opaque
    std::string name; // display name, already checked by the caller
    int64_t createdMs = 0;
};

// A ranked player. Rank counts from 1; ties are ordered by who reached the value first, then by id,
// so every player has one rank and the ranks of a board are 1..count without gaps.
struct RankedEntry {
    int64_t rank = 0;
    std::string accountId;
    std::string name;
    int64_t value = 0;
    int64_t achievedMs = 0;
};

enum class SubmissionState : uint8_t { Pending = 0, Verified = 1, Refused = 2 };

// A submitted run: the claimed result and the replay that must reproduce it.
struct NewSubmission {
    std::string accountId;
    int32_t score = 0;
    int32_t size = 0;
    int32_t level = 0; // level index the run was played on
    std::string gameVersion;
    std::vector<uint8_t> replay; // the recorded session, as the game writes it
    int64_t receivedMs = 0;
};

struct Submission {
    int64_t id = 0;
    std::string accountId;
    int32_t score = 0, size = 0, level = 0;
    std::string gameVersion;
    SubmissionState state = SubmissionState::Pending;
    std::string reason; // why it was refused; empty otherwise
    int64_t receivedMs = 0;
    int64_t decidedMs = 0;       // 0 while pending
    std::vector<uint8_t> replay; // filled only by LoadSubmission(..., withReplay = true)
};

// A best to keep on one leaderboard when a submission is verified: the larger value wins, an equal
// value keeps the earlier time.
struct BestUpdate {
    BoardKey key;
    int64_t value = 0;
};

// One analytics event as the game sent it. `eventId` is the client's id for it: the same
// (accountId, eventId) is stored once however many times it arrives.
struct AnalyticsEvent {
    std::string eventId;
    int64_t timeMs = 0; // when the game logged it
    std::string name;   // e.g. "fb_mobile_level_achieved"
    int32_t level = 0;  // the level parameter when the event has one, else 0
    std::string json;   // the whole event line as received, for later questions
};

// What `vorlix-server report` prints. Days are UTC days "YYYY-MM-DD", oldest first.
struct ReportDay {
    std::string day;
    int64_t installs = 0; // accounts created that day
    int64_t actives = 0;  // accounts that sent an event or a submission that day
};
struct ReportRetention {
    int64_t cohort = 0;   // accounts created at least N days before the last day with activity
    int64_t returned = 0; // of those, the ones active exactly N days after their creation day
};
struct ReportData {
    int64_t installs = 0;
    std::vector<ReportDay> days;
    std::vector<std::pair<int32_t, int64_t>> funnel; // level (from 1) -> players who reached it
    ReportRetention day1, day7;
};

class Storage {
public:
    virtual ~Storage() = default;

    // --- accounts
    // False when the id is taken or the write failed. Only a hash of the bearer token is ever given.
    virtual bool CreateAccount(const Account& account, const std::string& tokenHash) = 0;
    virtual std::optional<Account> AccountByTokenHash(const std::string& tokenHash) = 0;
    virtual std::optional<Account> AccountById(const std::string& id) = 0;
    virtual bool RenameAccount(const std::string& id, const std::string& name) = 0;

    // --- leaderboards (the values are only written through FinishSubmission)
    // Entries ranked offset+1 .. offset+limit, best first.
    virtual std::vector<RankedEntry> Top(const BoardKey& key, int64_t offset, int64_t limit) = 0;
    virtual std::optional<RankedEntry> RankOf(const BoardKey& key, const std::string& accountId) = 0;
    // Up to `before` entries ranked above the account, the account, and up to `after` below it; empty
    // when the account is not on the board.
    virtual std::vector<RankedEntry> Around(const BoardKey& key, const std::string& accountId,
                                            int64_t before, int64_t after) = 0;
    virtual int64_t Count(const BoardKey& key) = 0;

    // --- submissions
    // The new submission's id (pending), or 0 when the write failed.
    virtual int64_t AddSubmission(const NewSubmission& submission) = 0;
    virtual std::optional<Submission> LoadSubmission(int64_t id, bool withReplay) = 0;
    // Decides a pending submission; for a verified one, applies `bests` to the boards in the same
    // transaction, so a crash never leaves a verified run unranked or a ranked run pending. False when
    // it was not pending (already decided) or the write failed.
    virtual bool FinishSubmission(int64_t id, SubmissionState verdict, const std::string& reason,
                                  int64_t decidedMs, const std::vector<BestUpdate>& bests) = 0;
    // Ids of pending submissions, oldest first (verification resumes with them after a restart).
    virtual std::vector<int64_t> PendingSubmissions(int64_t limit) = 0;
    // The pending submissions this process's verifiers may take, oldest first. A store that several
    // processes share hands each to one of them and takes it back when its holder dies.
    virtual std::vector<int64_t> TakeSubmissions(int64_t limit) { return PendingSubmissions(limit); }
    // Gives a taken submission back undecided, for any process to take again.
    virtual void ReleaseSubmission(int64_t /*id*/) {}

    // --- remote settings
    virtual std::map<std::string, int64_t> Config() = 0;
    // Sets one value and records (key, value, time) in the settings log.
    virtual bool SetConfig(const std::string& key, int64_t value, int64_t nowMs) = 0;

    // --- analytics
    // Stores the events not stored before for this account; the number newly stored, or -1 on failure
    // (then none of the batch is stored).
    virtual int64_t AddEvents(const std::string& accountId, const std::vector<AnalyticsEvent>& events,
                              int64_t receivedMs) = 0;
    virtual ReportData Report() = 0;
};

// Opens the store named by `url`: "sqlite:DIR" (or a plain folder) is SQLite in DIR/vorlix-server.sqlite.
// Other schemes are added here by their implementations. Nothing and a reason in `error` when it fails.
std::unique_ptr<Storage> OpenStorage(const std::string& url, std::string& error);
// The store URL for `--postgres URL --redis URL`.
std::string PostgresStoreUrl(const std::string& postgres, const std::string& redis);

} // namespace server
