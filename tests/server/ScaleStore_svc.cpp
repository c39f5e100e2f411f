// The PostgreSQL + Redis store's own behaviour beyond the store contract: the rank index agrees with
// the store (also after a flush and on a Redis Cluster), the verification queue hands each job to
// one worker and takes back a dead worker's, and the pool rides out a database restart.
// Run by tests/server/with_services.sh, which starts PostgreSQL and Redis.
#include <gtest/gtest.h>

#include <hiredis/hiredis.h>

#include <atomic>
#include <cstdlib>
#include <set>
#include <thread>

#include "server/storage/PgStorage.h"
#include "server/storage/RedisClient.h"

namespace {

using namespace server;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

class ScaleStore : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Env("VORLIX_TEST_POSTGRES").empty()) << "run through tests/server/with_services.sh";
        m_schema = std::string("t_") + testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : m_schema) c = char(std::tolower(static_cast<unsigned char>(c)));
        m_schema += '_';
        m_schema += std::to_string(::getpid());
        indexed = Open(true);
        plain = Open(false);
        ASSERT_TRUE(indexed && plain);
    }
    std::unique_ptr<PgStorage> Open(bool withRedis) {
        std::string error;
        const std::string url = Env("VORLIX_TEST_POSTGRES") + "?schema=" + m_schema +
                                (withRedis ? "&redis=" + Env("VORLIX_TEST_REDIS") : "");
        auto store = PgStorage::Open(url, error);
        EXPECT_TRUE(store) << error;
        return store;
    }
    void Rank(const std::string& id, const BoardKey& key, int64_t value, int64_t when) {
        if (!plain->AccountById(id)) {
            ASSERT_TRUE(plain->CreateAccount({id, "N" + id, 1}, "h" + id));
        }
        const int64_t sub = indexed->AddSubmission({id, int32_t(value), 1, 0, "v", {1}, when});
        ASSERT_TRUE(indexed->FinishSubmission(sub, SubmissionState::Verified, "", when, {{key, value}}));
    }
    void FlushRedis() {
        for (const std::string& node : indexed->rankIndex()->client().Nodes())
            indexed->rankIndex()->client().CommandOn(node, {"FLUSHALL"});
    }
    std::unique_ptr<PgStorage> indexed, plain; // one schema: through the index, and the store alone

private:
    std::string m_schema;
};

std::string Show(const std::vector<RankedEntry>& entries) {
    std::string out;
    for (const auto& e : entries)
        out += std::to_string(e.rank) + ":" + e.accountId + ":" + e.name + ":" + std::to_string(e.value) + " ";
    return out;
}

// Every read through the index equals the store's own answer.
void ExpectSameAnswers(Storage& a, Storage& b, const BoardKey& key, const std::vector<std::string>& ids) {
    EXPECT_EQ(a.Count(key), b.Count(key));
    for (auto [offset, limit] : {std::pair{0, 100}, std::pair{1, 3}, std::pair{5, 2}, std::pair{50, 10}})
        EXPECT_EQ(Show(a.Top(key, offset, limit)), Show(b.Top(key, offset, limit))) << offset;
    for (const std::string& id : ids) {
        EXPECT_EQ(Show(a.Around(key, id, 2, 3)), Show(b.Around(key, id, 2, 3))) << id;
        const auto ra = a.RankOf(key, id), rb = b.RankOf(key, id);
        ASSERT_EQ(bool(ra), bool(rb)) << id;
        if (ra) {
            EXPECT_EQ(Show({*ra}), Show({*rb})) << id;
        }
    }
}

TEST_F(ScaleStore, IndexRanksAsTheStoreDoesAndIsRebuiltAfterAFlush) {
    const BoardKey key{Board::Score, "2026-12-25"};
    // Ties on value broken by time, then by id bytes ("B" < "a"); later worse and equal runs ignored.
    struct Run {
        const char* id;
        int64_t value, when;
    };
    for (const Run& r : {Run{"a", 50, 10}, Run{"B", 50, 10}, Run{"c", 50, 5}, Run{"d", 70, 20}, Run{"e", 10, 1},
                         Run{"d", 20, 30}, Run{"e", 60, 40}, Run{"a", 50, 3}, Run{"f", 0, 0}, Run{"ab", 50, 10}})
        Rank(r.id, key, r.value, r.when);
    const std::vector<std::string> ids{"a", "B", "c", "d", "e", "f", "ab", "nobody"};
    ASSERT_TRUE(indexed->rankIndex()->Rebuild(key));
    ASSERT_TRUE(indexed->rankIndex()->Top(key, 0, 1)) << "the index answers once rebuilt";
    ExpectSameAnswers(*indexed, *plain, key, ids);

    FlushRedis();
    EXPECT_FALSE(indexed->rankIndex()->Count(key)) << "a flushed board is not ready";
    ExpectSameAnswers(*indexed, *plain, key, ids); // answered by the store meanwhile
    Rank("g", key, 65, 50);                        // a write while the index is gone
    for (int i = 0; i < 100 && !indexed->rankIndex()->Count(key); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(indexed->rankIndex()->Count(key)) << "rebuilt in the background";
    EXPECT_EQ(*indexed->rankIndex()->Count(key), 8);
    ExpectSameAnswers(*indexed, *plain, key, ids);
    EXPECT_EQ(indexed->RankOf(key, "g")->rank, 2);
}

TEST_F(ScaleStore, BoardsSpreadOverTheClusterAndEachBoardStaysInOneSlot) {
    if (!indexed->rankIndex()->client().cluster()) {
        GTEST_SKIP() << "single Redis (the cluster run covers this)";
    }
    std::set<std::string> nodes;
    for (const char* tag : {"{score:all}", "{size:all}", "{score:2026-12-25}", "{size:2026-W52}",
                            "{score:2026-W52}", "{size:2026-12-25}"}) {
        const std::string k = std::string("vx:x:") + tag + ":z";
        EXPECT_EQ(redis::KeySlot(k), redis::KeySlot(std::string("other") + tag + "ready"));
        redis::Reply r = indexed->rankIndex()->client().Command(k, {"SET", k, "1"});
        ASSERT_TRUE(r && r->type == REDIS_REPLY_STATUS) << "redirections followed";
        for (const std::string& node : indexed->rankIndex()->client().Nodes()) {
            redis::Reply got = indexed->rankIndex()->client().CommandOn(node, {"EXISTS", k});
            if (got && got->type == REDIS_REPLY_INTEGER && got->integer == 1) nodes.insert(node);
        }
    }
    EXPECT_GE(nodes.size(), 2u) << "six boards on one node of three";
}

TEST_F(ScaleStore, QueueGivesEachJobToOneWorkerAndTakesBackADeadWorkersJob) {
    ASSERT_TRUE(plain->CreateAccount({"q", "Q", 1}, "hq"));
    std::vector<int64_t> ids;
    for (int i = 0; i < 40; ++i) ids.push_back(plain->AddSubmission({"q", i, 1, 0, "v", {1}, 100 + i}));
    // Two processes' workers claim at once: every job once.
    std::vector<int64_t> gotA, gotB;
    std::thread a([&] {
        for (int i = 0; i < 10; ++i)
            for (int64_t id : indexed->ClaimSubmissions(3, 60000)) gotA.push_back(id);
    });
    for (int i = 0; i < 10; ++i)
        for (int64_t id : plain->ClaimSubmissions(3, 60000)) gotB.push_back(id);
    a.join();
    std::multiset<int64_t> all(gotA.begin(), gotA.end());
    all.insert(gotB.begin(), gotB.end());
    EXPECT_EQ(std::vector<int64_t>(all.begin(), all.end()), ids);
    EXPECT_EQ(plain->ClaimSubmissions(10, 60000), std::vector<int64_t>{}) << "all held";

    // A short lease that its worker never finishes comes back; a finished job does not.
    const int64_t dead = plain->AddSubmission({"q", 1, 1, 0, "v", {1}, 500});
    const int64_t done = plain->AddSubmission({"q", 2, 1, 0, "v", {1}, 501});
    EXPECT_EQ(plain->ClaimSubmissions(5, 300), (std::vector<int64_t>{dead, done}));
    ASSERT_TRUE(plain->FinishSubmission(done, SubmissionState::Refused, "r", 600, {}));
    EXPECT_EQ(indexed->ClaimSubmissions(5, 60000), std::vector<int64_t>{});
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(indexed->ClaimSubmissions(5, 60000), std::vector<int64_t>{dead});
}

TEST_F(ScaleStore, AcknowledgedWritesSurviveADatabaseRestart) {
    const std::string restart = "bash " + Env("VORLIX_TEST_SERVICES_SCRIPT") + " restart-pg --dir " +
                                Env("VORLIX_TEST_SERVICES_DIR") + " >/dev/null";
    std::atomic<bool> stop{false};
    std::vector<std::string> acknowledged;
    int failed = 0;
    std::thread writer([&] {
        for (int i = 0; !stop; ++i) {
            std::string id = "w";
            id += std::to_string(i);
            if (indexed->CreateAccount({id, "W", i}, id + "-hash")) acknowledged.push_back(id);
            else ++failed;
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(std::system(restart.c_str()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop = true;
    writer.join();
    // The pool waits for the database rather than failing; only a commit whose answer was cut off
    // may come back as a failure (its retry finds the row already there).
    EXPECT_LE(failed, 1);
    EXPECT_GT(acknowledged.size(), 10u);
    size_t found = 0;
    for (const std::string& id : acknowledged) found += plain->AccountById(id) ? 1 : 0;
    EXPECT_EQ(found, acknowledged.size());
}

} // namespace
