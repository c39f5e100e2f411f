// The store contract every implementation keeps, run against each store the build has.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "server/VerifierPool.h"
#include "server/storage/Periods.h"
#include "server/storage/Storage.h"

namespace {

using namespace server;

// Checks ranking, submissions, events, settings and the verifier queue of a store through the
// calls its users make. SetUp opens a store on a new folder named after the running test and
// TearDown closes it, so no test sees another's rows. Rank puts a run on a board in two steps,
// adding a submission and then finishing it as verified, and Ids turns the rows read back into
// short text. The queue test lends the store to a VerifierPool and polls the submission until it
// is decided. StoreUrls chooses the stores when the suite is registered.
class StorageContract : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // The process id and the test name, which ends in the store's name, keep parallel runs and
        // the same test on two stores apart.
        m_dir = std::filesystem::temp_directory_path() /
                ("vorlix-store-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by a run that was cut short is cleared
        // first.
        std::filesystem::remove_all(m_dir);
        std::string error;
        // The parameter is a URL that stops where the location belongs: the folder's path
        // completes "sqlite:", and for PostgreSQL it becomes the schema value.
        store = OpenStorage(GetParam() + m_dir.string(), error);
        ASSERT_TRUE(store) << error;
    }
    void TearDown() override {
        // The store goes before its folder, so that it holds no files there while they are
        // deleted.
        store.reset();
        std::filesystem::remove_all(m_dir);
    }
    // A player with one verified run worth `value` on `key`, decided at `when`.
    void Rank(const std::string& id, const BoardKey& key, int64_t value, int64_t when) {
        // An id can be registered once, so a player's second run must skip this step. For id "a"
        // the name is "na" and the token hash "ha".
        if (!store->AccountById(id)) {
            ASSERT_TRUE(store->CreateAccount({id, "n" + id, 1}, "h" + id));
        }
        const int64_t sub = store->AddSubmission({id, int32_t(value), 1, 0, "v", {1, 2}, when});
        // A fatal assertion leaves just this helper; the calling test is marked failed but runs
        // on.
        ASSERT_GT(sub, 0);
        // Submission and decision share the same time, so the tie order is the same whichever of
        // the two a store compares.
        ASSERT_TRUE(store->FinishSubmission(sub, SubmissionState::Verified, "", when, {{key, value}}));
    }
    std::unique_ptr<Storage> store;

protected:
    std::filesystem::path m_dir;
};

// Rank 2 held by d becomes "2:d", so one comparison covers order, rank number and player.
std::vector<std::string> Ids(const std::vector<RankedEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(std::to_string(e.rank) + ":" + e.accountId);
    return out;
}

TEST_P(StorageContract, RanksBestFirstTiesByWhoGotThereFirstAndKeepsEachPlayersBest) {
    const BoardKey key{Board::Score, "all"};
    Rank("a", key, 50, 10);
    Rank("b", key, 70, 20);
    Rank("c", key, 50, 5); // same value as a, reached earlier
    Rank("d", key, 10, 30);
    Rank("b", key, 20, 40); // a worse run does not lower b's best
    Rank("d", key, 60, 50); // a better one raises d's
    // The bests are b 70, d 60, and 50 for both c and a; c reached it at time 5 and a at 10, so c
    // comes first.
    EXPECT_EQ(Ids(store->Top(key, 0, 10)), (std::vector<std::string>{"1:b", "2:d", "3:c", "4:a"}));
    // Skipping one row and taking two keeps the ranks of the whole board: the page starts at 2,
    // not 1.
    EXPECT_EQ(Ids(store->Top(key, 1, 2)), (std::vector<std::string>{"2:d", "3:c"}));
    EXPECT_EQ(store->Count(key), 4);
    EXPECT_EQ(store->Count({Board::Size, "all"}), 0);
    ASSERT_TRUE(store->RankOf(key, "a"));
    EXPECT_EQ(store->RankOf(key, "a")->rank, 4);
    EXPECT_EQ(store->RankOf(key, "b")->value, 70);
    EXPECT_FALSE(store->RankOf(key, "nobody"));

    // before and after are the neighbours asked for on either side of id; want is cut off at the
    // ends of the board.
    struct Case {
        const char* id;
        int before, after;
        std::vector<std::string> want;
    };
    // c is third, so one on either side gives ranks 2 to 4. b leads and has nobody before it, a is
    // last of four and gets the whole board, and an unranked id gives an empty list.
    for (const Case& c : {Case{"c", 1, 1, {"2:d", "3:c", "4:a"}}, Case{"b", 2, 1, {"1:b", "2:d"}},
                          Case{"a", 5, 5, {"1:b", "2:d", "3:c", "4:a"}}, Case{"nobody", 1, 1, {}}})
        EXPECT_EQ(Ids(store->Around(key, c.id, c.before, c.after)), c.want) << c.id;
}

TEST_P(StorageContract, DecidesASubmissionOnceAndRanksOnlyVerifiedRuns) {
    const BoardKey key{Board::Size, "2026-W52"};
    ASSERT_TRUE(store->CreateAccount({"p", "Pat", 1}, "hash-p"));
    EXPECT_FALSE(store->CreateAccount({"p", "Again", 2}, "hash-q")); // id taken
    EXPECT_EQ(store->AccountByTokenHash("hash-p")->id, "p");
    const int64_t refused = store->AddSubmission({"p", 900, 9, 3, "0.1", {7, 7, 7}, 100});
    const int64_t verified = store->AddSubmission({"p", 40, 4, 3, "0.1", {8}, 101});
    EXPECT_EQ(store->PendingSubmissions(10), (std::vector<int64_t>{refused, verified}));
    // The refused run is given a board value as well: 900 would lead the board if the state were
    // ignored.
    EXPECT_TRUE(store->FinishSubmission(refused, SubmissionState::Refused, "score differs", 200, {{key, 900}}));
    EXPECT_TRUE(store->FinishSubmission(verified, SubmissionState::Verified, "", 201, {{key, 4}}));
    // A second decision returns false and its 99 must leave no mark; the value read at the end is
    // still 4.
    EXPECT_FALSE(store->FinishSubmission(verified, SubmissionState::Verified, "", 202, {{key, 99}}));
    EXPECT_EQ(store->PendingSubmissions(10), std::vector<int64_t>{});
    const auto r = store->LoadSubmission(refused, true);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->state, SubmissionState::Refused);
    EXPECT_EQ(r->reason, "score differs");
    EXPECT_EQ(r->replay, (std::vector<uint8_t>{7, 7, 7}));
    // The flag asks for the replay bytes; without it the stored {8} comes back as an empty vector.
    EXPECT_EQ(store->LoadSubmission(verified, false)->replay, std::vector<uint8_t>{});
    EXPECT_EQ(Ids(store->Top(key, 0, 5)), std::vector<std::string>{"1:p"});
    EXPECT_EQ(store->Top(key, 0, 5)[0].value, 4);
}

TEST_P(StorageContract, StoresEachEventOnceAndReportsFunnelAndReturn) {
    constexpr int64_t DAY = 86'400'000;
    ASSERT_TRUE(store->CreateAccount({"x", "X", 0}, "hx"));
    ASSERT_TRUE(store->CreateAccount({"y", "Y", DAY}, "hy"));
    const std::vector<AnalyticsEvent> batch = {{"e1", 0, "fb_mobile_level_achieved", 1, "{}"},
                                               {"e2", 0, "fb_mobile_level_achieved", 3, "{}"}};
    EXPECT_EQ(store->AddEvents("x", batch, 10), 2);
    EXPECT_EQ(store->AddEvents("x", batch, 20), 0); // sent again
    // An event id is unique per player, so y's e1 is new although x has sent an e1 before.
    EXPECT_EQ(store->AddEvents("y", {{"e1", 0, "fb_mobile_level_achieved", 1, "{}"}}, DAY + 1), 1);
    // The event holds the same 0 as the earlier ones; the last argument is what makes x active on
    // the second day.
    EXPECT_EQ(store->AddEvents("x", {{"e3", 0, "HintClicked", 0, "{}"}}, DAY + 2), 1);
    const ReportData r = store->Report();
    EXPECT_EQ(r.installs, 2);
    ASSERT_EQ(r.days.size(), 2u);
    EXPECT_EQ(r.days[0].day, "1970-01-01");
    EXPECT_EQ(r.days[1].actives, 2);
    // A player counts for the levels up to the highest one reached: x at 3 counts for 1, 2 and 3,
    // y for 1 alone, though no event names level 2.
    EXPECT_EQ(r.funnel, (std::vector<std::pair<int32_t, int64_t>>{{1, 2}, {2, 1}, {3, 1}}));
    // The last recorded day has to act as today, since by the wall clock y's next day is long
    // past. That leaves x, who came back on the second day.
    EXPECT_EQ(r.day1.cohort, 1); // y's next day has not come yet
    EXPECT_EQ(r.day1.returned, 1);
    EXPECT_EQ(r.day7.cohort, 0);
}

TEST_P(StorageContract, KeepsSettingsAndRenames) {
    EXPECT_TRUE(store->SetConfig("first_ad_level", 3, 1));
    EXPECT_TRUE(store->SetConfig("first_ad_level", 4, 2));
    EXPECT_EQ(store->Config(), (std::map<std::string, int64_t>{{"first_ad_level", 4}}));
    ASSERT_TRUE(store->CreateAccount({"r", "Old", 1}, "hr"));
    const BoardKey key{Board::Score, "all"};
    Rank("r", key, 5, 1);
    ASSERT_EQ(store->Top(key, 0, 1).at(0).name, "Old"); // a store may keep the names it just read
    EXPECT_TRUE(store->RenameAccount("r", "New"));
    EXPECT_FALSE(store->RenameAccount("nobody", "New"));
    EXPECT_EQ(store->AccountById("r")->name, "New");
    EXPECT_EQ(store->Top(key, 0, 1).at(0).name, "New");
    EXPECT_EQ(store->RankOf(key, "r")->name, "New");
}

// The verifier queue on this store, with a stand-in for the verifier child: a script that ends as told
// (stopped by a signal from outside, crashed, or with a verdict) and counts its calls.
TEST_P(StorageContract, ReturnsARunToTheQueueWhenItsVerifierIsStoppedFromOutside) {
    struct Case {
        const char* what;
        const char* firstCalls; // what the first calls do: "kill -KILL $$" and the like
        int failingCalls;       // calls that do it, before one gives a verdict
        SubmissionState state;
        const char* reason;
        int calls;
    };
    // A run whose verifier dies by KILL or TERM gets three calls in total before it is refused.
    // SEGV is put down to the replay and decides the run on the first call.
    const Case cases[] = {
        {"killed once, then verified", "kill -KILL $$", 1, SubmissionState::Verified, "", 2},
        {"terminated twice, then verified", "kill -TERM $$", 2, SubmissionState::Verified, "", 3},
        {"stopped every time", "kill -KILL $$", 99, SubmissionState::Refused, "stopped by signal 9 3 times", 3},
        {"crashed by the replay", "kill -SEGV $$", 99, SubmissionState::Refused, "crashed", 1},
    };
    // SetUp only removed this folder, and a store that keeps its data on a server need not have
    // made it.
    std::filesystem::create_directories(m_dir);
    ASSERT_TRUE(store->CreateAccount({"v", "Vee", 1}, "hv"));
    int n = 0;
    for (const Case& c : cases) {
        // n goes up in the next statement, so the counter file and the script of a case share a
        // number.
        const std::string calls = (m_dir / ("calls" + std::to_string(n))).string();
        const std::string script = (m_dir / ("verifier" + std::to_string(n++))).string();
        // A call first adds a line to the counter, then compares the line count with failingCalls:
        // with 1, the first call kills itself and the second goes on. It then looks for --out
        // among its arguments and writes the verdict to the path after it. The unnamed stream
        // closes at the end of the statement, before the script is run.
        std::ofstream(script) << "#!/bin/sh\n"
                              << "echo >>" << calls << "\n"
                              << "[ $(wc -l <" << calls << ") -le " << c.failingCalls << " ] && " << c.firstCalls << "\n"
                              << "while [ $# -gt 0 ]; do [ \"$1\" = --out ] && out=$2; shift; done\n"
                              << "echo '{\"verified\":true}' >\"$out\"\n";
        ::chmod(script.c_str(), 0755);
        const int64_t id = store->AddSubmission({"v", 10, 2, 0, "v", {1, 2}, 1000});
        ASSERT_GT(id, 0);
        std::optional<Submission> sub;
        {
            // The pool lives in this block alone, so it is gone before the counter is read and
            // before the next case starts its own on the same store.
            VerifierPool pool(*store, script, 1, 30, [] { return int64_t(2000); });
            // Waits at most 400 times 50 ms, about 20 seconds; a run still pending then fails the
            // state check below.
            for (int i = 0; i < 400; ++i) {
                sub = store->LoadSubmission(id, false);
                if (!sub || sub->state != SubmissionState::Pending) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        ASSERT_TRUE(sub) << c.what;
        EXPECT_EQ(sub->state, c.state) << c.what << ": " << sub->reason;
        // An empty expected reason is found in any string, so for the verified cases this line
        // holds whatever the reason says.
        EXPECT_NE(sub->reason.find(c.reason), std::string::npos) << c.what << ": " << sub->reason;
        std::ifstream in(calls);
        EXPECT_EQ(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'), c.calls)
            << c.what;
    }
}

// Other stores add their URL prefix here (the test appends a fresh folder or database name).
// PostgreSQL runs twice: with its Redis rank index, and alone (how it answers while the index is
// rebuilt). tests/server/with_services.sh starts both servers and names them in the environment.
std::vector<std::string> StoreUrls() {
    std::vector<std::string> urls{"sqlite:"};
    if (const char* pg = std::getenv("VORLIX_TEST_POSTGRES")) {
        urls.push_back(std::string(pg) + "?schema=");
        // The Redis variable counts only together with the PostgreSQL one. schema= stays last
        // because SetUp appends to the end of the URL.
        if (const char* redis = std::getenv("VORLIX_TEST_REDIS"))
            urls.push_back(std::string(pg) + "?redis=" + redis + "&schema=");
    }
    return urls;
}

std::string StoreName(const testing::TestParamInfo<std::string>& info) {
    const std::string& url = info.param;
    // Both PostgreSQL URLs have the same scheme, and test names must differ, so the Redis one is
    // told apart before the scheme is used.
    if (url.find("redis=") != std::string::npos) return "postgres_redis";
    return url.substr(0, url.find(':'));
}

INSTANTIATE_TEST_SUITE_P(Stores, StorageContract, testing::ValuesIn(StoreUrls()), StoreName);

} // namespace
