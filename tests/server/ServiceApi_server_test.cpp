// The service's HTTP API against the real vorlix-server process on 127.0.0.1, once per store. A store
// implementation adds its row to Stores() below; each test gets a fresh data folder (or database).
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/Replay.h"
#include "server/ServerProcess.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// One row of the test parameters. `args` is a plain function pointer, so the lambdas given for it
// can't capture anything; whatever tells one test's store from another's has to come in through
// `dir`.
struct Store {
    const char* name;
    // Arguments naming a fresh store inside `dir`.
    std::vector<std::string> (*args)(const std::string& dir);
};

// GoogleTest finds this by argument-dependent lookup and prints the store's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const Store& s, std::ostream* os) { *os << s.name; }

// Building a std::string from a null pointer is undefined, so an unset variable becomes an empty
// string. Callers can't tell unset from set but empty.
std::string EnvOr(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// PostgreSQL + Redis when tests/server/with_services.sh has started them; each test in a fresh
// schema (named after its folder) with Redis keys of its own.
std::vector<Store> Stores() {
    std::vector<Store> out{
        {"sqlite", [](const std::string& dir) { return std::vector<std::string>{"--data", dir + "/data"}; }}};
    if (!EnvOr("VORLIX_TEST_POSTGRES").empty())
        out.push_back({"postgres_redis", [](const std::string& dir) {
                           // The schema is appended as the first query parameter, so the variable
                           // has to hold a URL without a query string. The same `dir` gives the
                           // same schema, which lets a restarted server or a command run reach the
                           // data written earlier in the test.
                           return std::vector<std::string>{"--postgres", EnvOr("VORLIX_TEST_POSTGRES") + "?schema=" + dir,
                                                           "--redis", EnvOr("VORLIX_TEST_REDIS")};
                       }});
    return out;
}

// A real run of the game, recorded: the replay and the result it claims.
struct RecordedRun {
    // Stays empty, with zeros below, when the recording failed; the ranking test asserts on the
    // size and score before it builds cases from them.
    std::vector<uint8_t> replay;
    int score = 0, size = 0, level = 0;
};

const RecordedRun& Recorded() {
    // The static initializer plays the game once per test process, on first use, and later tests
    // share the result. It is handed out by const reference, so a test that alters the replay
    // works on a copy.
    static RecordedRun run = [] {
        RecordedRun r;
        const fs::path dir = fs::temp_directory_path() / ("vorlix-api-run-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string cmd = std::string(VORLIX_BINARY_PATH) + " --headless --autoplay --runs 1 --seed 7 --record " +
                                (dir / "run.rpl").string() + " --data-dir " + (dir / "d").string() + " 2>/dev/null";
        std::string out;
        if (FILE* p = ::popen(cmd.c_str(), "r")) {
            char buf[512];
            while (std::fgets(buf, sizeof buf, p)) out += buf;
            ::pclose(p);
        }
        // Only the first output line is parsed. With exceptions turned off, bad or empty output
        // gives a discarded value, which is not an object, so the claimed numbers stay 0 instead
        // of the parse throwing inside the initializer.
        const json line = json::parse(out.substr(0, out.find('\n')), nullptr, false);
        if (line.is_object()) r.score = line.value("score", 0), r.size = line.value("size", 0), r.level = line.value("level", 0);
        std::ifstream in(dir / "run.rpl", std::ios::binary);
        // The replay must be in memory before the folder is removed below. If the file is missing,
        // the stream iterators are at their end at once and the replay is empty.
        r.replay.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        fs::remove_all(dir);
        return r;
    }();
    return run;
}

std::string Body(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// Gives each test its own folder, holding the promotion files, the server's log and, for the
// sqlite row, the data. SetUp does not start a server: a test calls Start itself, so it can place
// files or choose flags first, and may call it again to restart on the same store.
class ServiceApi : public testing::TestWithParam<Store> {
protected:
    void SetUp() override {
        dir = (fs::temp_directory_path() /
               ("vorlix-api-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name()))
                  .string();
        // A parameterized test's name contains a slash, as in `SomeTest/sqlite`, which would make
        // a nested folder, so it becomes an underscore. The comparison is strict: with a temporary
        // path of `/tmp` (4 characters) the separator at index 4 and the slash before it are kept,
        // and only later ones change.
        for (char& c : dir)
            if (c == '/' && &c > dir.data() + fs::temp_directory_path().string().size()) c = '_';
        // Process ids get reused, so an earlier run may have left a folder of the same name with
        // old data in it.
        fs::remove_all(dir);
        fs::create_directories(dir + "/promo");
        log = dir + "/server.log";
    }
    void TearDown() override {
        // After Stop or Kill the port is 0, so a test that ended its server itself skips this
        // check. A server that dies of SIGTERM instead of handling it gives 143 here, and one that
        // has to be killed gives -1; both fail.
        if (server && server->running()) {
            EXPECT_EQ(server->Stop(), 0) << "SIGTERM did not stop the server cleanly";
        }
        // Destroying the process object kills and reaps a child that is still there, for instance
        // one that never reported a port. That has to come before its folder is deleted.
        server.reset();
        fs::remove_all(dir);
    }
    // Used for the server and for command runs alike, so that both open the same store.
    std::vector<std::string> StoreArgs() const { return GetParam().args(dir); }
    // A failed ASSERT returns from this function only, which is why callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE. On a restart, the new process is created before the assignment
    // destroys the old object, so the earlier server has to be stopped or killed first. Each start
    // gets a new port, hence the new client.
    void Start(std::vector<std::string> extra = {}) {
        auto args = StoreArgs();
        args.insert(args.end(), {"--promo", dir + "/promo", "--verifiers", "2"});
        args.insert(args.end(), extra.begin(), extra.end());
        server = std::make_unique<testsupport::ServerProcess>(args, log);
        ASSERT_TRUE(server->running()) << "the server did not start; log: " << log;
        http = std::make_unique<httplib::Client>("127.0.0.1", server->port());
        http->set_read_timeout(20);
    }
    // A new device account: its id and token.
    std::pair<std::string, std::string> NewAccount(const std::string& name = "") {
        auto r = http->Post("/v1/accounts", name.empty() ? "{}" : json{{"name", name}}.dump(), "application/json");
        EXPECT_TRUE(r && r->status == 201);
        // ASSERT can't be used in a function that returns a value, so a failure is recorded above
        // and an empty pair is returned here rather than parsing a missing answer.
        if (!r || r->status != 201) return {};
        const json j = json::parse(r->body);
        return {j["id"], j["token"]};
    }
    static httplib::Headers Auth(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }
    httplib::Result Submit(const std::string& token, const std::string& account, int score, int size, int level,
                           const std::string& replay, const std::string& version = scenes::GameVersion()) {
        // The values go into the query string without escaping here, so callers should pass ones
        // that need none.
        const std::string path = "/v1/submissions?account=" + account + "&score=" + std::to_string(score) +
                                 "&size=" + std::to_string(size) + "&level=" + std::to_string(level) +
                                 "&version=" + version;
        return http->Post(path, Auth(token), replay, "application/octet-stream");
    }
    // Polls a submission until it is decided (at most 60 s).
    json Decided(const std::string& token, int64_t id) {
        // Makes 600 tries with 100 ms between them, plus the time of the requests themselves. If
        // no decision comes, the caller gets the last answer read, still pending, or a null value
        // if there was no good answer, and its own check on the state has to fail the test.
        json j;
        for (int i = 0; i < 600; ++i) {
            auto r = http->Get(("/v1/submissions/" + std::to_string(id)).c_str(), Auth(token));
            if (r && r->status == 200) {
                j = json::parse(r->body);
                if (j["state"] != "pending") return j;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return j;
    }
    std::string ReadLog() const {
        std::ifstream in(log);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string dir, log;
    std::unique_ptr<testsupport::ServerProcess> server;
    // Bound to the port of the server started last, so it is null before Start and of no use after
    // Stop or Kill until the next Start.
    std::unique_ptr<httplib::Client> http;
};

TEST_P(ServiceApi, AnswersEveryRouteWithItsStatusAndAJsonError) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const auto [id, token] = NewAccount("First One");
    const auto [otherId, otherToken] = NewAccount();
    { std::ofstream(dir + "/promo/applist.txt") << "app one\napp two\n"; }
    const std::string big(70 * 1024, 'x');
    // With 201 short events the body is only about 5 KB, far below the 70 KB of `big`, so the 413
    // expected for it comes from the number of events and not from the body's size.
    const std::string tooManyEvents = [] {
        json e = json::array();
        for (int i = 0; i < 201; ++i) e.push_back({{"id", std::to_string(i)}, {"event", "x"}});
        return json{{"events", e}}.dump();
    }();
    struct Case {
        const char* method;
        std::string path;
        std::string token; // "" none
        std::string body;
        int status;
        const char* has; // a piece of the answer
    };
    // Ends in `account=` so that a row can append its own id, or the other account's id to provoke
    // the 403.
    const std::string mine = "/v1/submissions?score=1&size=1&level=1&version=0.1&account=";
    // The rows run in order against one server, and some depend on earlier ones: the name reads
    // "First One" until the accepted PATCH and "Renamed_1" after it. The leaderboard row expects a
    // count of 0, so no row before it may get a run ranked. The same board without a token answers
    // 200, but with a bad one 401. `..%2Fserver.log` points at the log that lies beside the promo
    // folder, so its 404 can't be explained by a missing file.
    const Case cases[] = {
        {"GET", "/v1/health", "", "", 200, "true"},
        {"GET", "/v1/nowhere", "", "", 404, "\"error\""},
        {"POST", "/v1/accounts", "", R"({"name":"ab"})", 400, "3 to 16"},
        {"POST", "/v1/accounts", "", R"({"name":"<script>x"})", 400, "3 to 16"},
        {"POST", "/v1/accounts", "", "[1,2", 400, "JSON object"},
        {"POST", "/v1/accounts", "", big, 413, "too large"},
        {"GET", "/v1/accounts/me", "", "", 401, "sign in"},
        {"GET", "/v1/accounts/me", "not-a-token", "", 401, "unknown"},
        {"GET", "/v1/accounts/me", token, "", 200, "First One"},
        {"PATCH", "/v1/accounts/me", token, R"({"name":" lead"})", 400, "3 to 16"},
        {"PATCH", "/v1/accounts/me", token, R"({"name":"Renamed_1"})", 200, "Renamed_1"},
        {"GET", "/v1/accounts/me", token, "", 200, "Renamed_1"},
        {"GET", "/v1/leaderboards/score/month", "", "", 404, "\"error\""},
        {"GET", "/v1/leaderboards/score/all?limit=101", "", "", 400, "limit"},
        {"GET", "/v1/leaderboards/size/day?offset=-1", "", "", 400, "offset"},
        {"GET", "/v1/leaderboards/size/week", "", "", 200, "\"count\":0"},
        {"GET", "/v1/leaderboards/size/week", "bad", "", 401, "token"},
        {"POST", mine + id, "", "x", 401, "sign in"},
        {"POST", mine + otherId, token, "x", 403, "signed-in account"},
        {"POST", "/v1/submissions?score=1&size=1&level=1&version=0.1", token, "x", 403, "signed-in account"},
        {"POST", "/v1/submissions?account=" + id + "&size=1&level=1&version=0.1", token, "x", 400, "needed"},
        {"POST", mine + id, token, std::string(8 * 1024 * 1024 + 1, 'r'), 413, "larger"},
        {"GET", "/v1/submissions/999", token, "", 404, "no such"},
        {"POST", "/v1/events", token, R"({"events":{}})", 400, "array"},
        {"POST", "/v1/events", token, R"({"events":[{"event":"x"}]})", 400, "id"},
        {"POST", "/v1/events", token, tooManyEvents, 413, "at most"},
        {"GET", "/v1/promo/applist.txt", "", "", 200, "app two"},
        {"GET", "/v1/promo/missing.mp4", "", "", 404, "no such"},
        {"GET", "/v1/promo/..%2Fserver.log", "", "", 404, "\"error\""},
        {"GET", "/v1/promo/.hidden", "", "", 404, "no such"},
    };
    for (const Case& c : cases) {
        const httplib::Headers h = c.token.empty() ? httplib::Headers{} : Auth(c.token);
        // Whatever is neither GET nor POST is sent as PATCH, so a row with another method needs a
        // branch here. Submission paths carry raw replay bytes and get a binary content type; the
        // other POST bodies are JSON.
        httplib::Result r = std::string(c.method) == "GET"    ? http->Get(c.path.c_str(), h)
                            : std::string(c.method) == "POST" ? http->Post(c.path.c_str(), h, c.body,
                                                                           c.path.starts_with("/v1/submissions")
                                                                               ? "application/octet-stream"
                                                                               : "application/json")
                                                              : http->Patch(c.path.c_str(), h, c.body, "application/json");
        ASSERT_TRUE(r) << c.method << " " << c.path;
        EXPECT_EQ(r->status, c.status) << c.method << " " << c.path << ": " << r->body.substr(0, 200);
        EXPECT_NE(r->body.find(c.has), std::string::npos) << c.method << " " << c.path << ": " << r->body.substr(0, 200);
        if (c.status >= 400) {
            EXPECT_EQ(r->get_header_value("Content-Type"), "application/json") << c.path;
        }
    }
    // Checked after the loop because by then the token has been sent with accepted and refused
    // requests alike.
    EXPECT_EQ(ReadLog().find(token), std::string::npos) << "a bearer token reached the log";
}

// Sends one honest run and several altered ones, waits for the decision on each, then checks that
// the boards, and the leaderboard command reading the same store, show just the honest one.
TEST_P(ServiceApi, RanksOnlyRunsItsReplayReproducesAndRefusesForgedOnes) {
    const RecordedRun& run = Recorded();
    ASSERT_GT(run.replay.size(), 100u);
    ASSERT_GT(run.score, 0);
    std::string error;
    const auto parsed = scenes::Replay::Parse(run.replay.data(), run.replay.size(), error);
    ASSERT_TRUE(parsed) << error;
    // Each edit starts from a fresh copy of the parsed replay and is serialized again, so the
    // result is a well-formed file with changed content. That makes it a different test from
    // `flipped`, which damages the raw bytes.
    auto edited = [&](auto change) {
        scenes::Replay r = *parsed;
        change(r);
        return Body(r.Serialize());
    };
    std::string flipped = Body(run.replay);
    // XOR with a nonzero mask changes the byte whatever its value was, so the copy is sure to
    // differ from the recording.
    flipped[flipped.size() / 2] ^= 0x40;
    ASSERT_NO_FATAL_FAILURE(Start());
    const auto [id, token] = NewAccount("Honest");
    struct Case {
        const char* what;
        int score, size, level;
        std::string replay;
        const char* state;
        const char* reason;
    };
    // Apart from "not a replay", a forged row departs from the honest one in a single respect, so
    // the reason shows which check refused it. The row with a carried-in score raises the claim by
    // the same 1000 that it writes into the first run, so that the claim fits the edited file.
    const Case cases[] = {
        {"honest", run.score, run.size, run.level, Body(run.replay), "verified", ""},
        {"score above the replay's", run.score + 1, run.size, run.level, Body(run.replay), "refused", "not the claimed"},
        {"a level the run was not on", run.score, run.size, run.level + 1, Body(run.replay), "refused", "not the claimed"},
        {"size above the replay's", run.score, run.size + 5, run.level, Body(run.replay), "refused", "not the claimed"},
        {"a byte flipped", run.score, run.size, run.level, flipped, "refused", "unusable"},
        {"steering edited", run.score, run.size, run.level,
         edited([](scenes::Replay& r) {
             // Leaves the first third as recorded and shifts the rest: with 300 frames, 0 to 99
             // stay and 100 to 299 move by 40.
             for (size_t i = r.frames.size() / 3; i < r.frames.size(); ++i) r.frames[i].position.x += 40;
         }),
         "refused", "differs"},
        {"score carried in from nowhere", run.score + 1000, run.size, run.level,
         edited([](scenes::Replay& r) { r.runs[0].score = 1000; }), "refused", "did not earn"},
        {"another game version", run.score, run.size, run.level,
         edited([](scenes::Replay& r) { r.gameVersion = "0.0-old"; }), "refused", "0.0-old"},
        {"not a replay", run.score, run.size, run.level, "hello", "refused", "unusable"},
    };
    // Holds the ids in the order of `cases`, so index i below means the same row in both.
    // Everything is submitted before the first wait, which lets the server work on several
    // submissions at once.
    std::vector<int64_t> ids;
    for (const Case& c : cases) {
        auto r = Submit(token, id, c.score, c.size, c.level, c.replay);
        ASSERT_TRUE(r && r->status == 202) << c.what << ": " << (r ? r->body : "no answer");
        EXPECT_EQ(json::parse(r->body)["state"], "pending") << c.what;
        ids.push_back(json::parse(r->body)["id"]);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const json d = Decided(token, ids[i]);
        EXPECT_EQ(d["state"], cases[i].state) << cases[i].what << ": " << d.dump();
        // The honest row has an empty reason, which find matches at position 0 in any text, so for
        // that row only the state is really checked.
        EXPECT_NE(d.value("reason", std::string()).find(cases[i].reason), std::string::npos)
            << cases[i].what << ": " << d.dump();
    }
    // Only the honest run is ranked, on both boards and every period; another player cannot read it.
    for (const char* board : {"score", "size"})
        for (const char* period : {"all", "day", "week"}) {
            auto r = http->Get((std::string("/v1/leaderboards/") + board + "/" + period + "?around=3").c_str(), Auth(token));
            ASSERT_TRUE(r && r->status == 200);
            const json j = json::parse(r->body);
            EXPECT_EQ(j["count"], 1) << board << period;
            EXPECT_EQ(j["me"]["rank"], 1) << board << period;
            // The answer calls the ranked value "score" on both boards; on the size board it holds
            // the run's size.
            EXPECT_EQ(j["me"]["score"], std::string(board) == "score" ? run.score : run.size) << board << period;
        }
    const auto [otherId, otherToken] = NewAccount();
    auto peek = http->Get(("/v1/submissions/" + std::to_string(ids[0])).c_str(), Auth(otherToken));
    ASSERT_TRUE(peek);
    // The other player gets 404 and not 403, the same status as for an id that does not exist, so
    // the answer does not reveal that the submission is there.
    EXPECT_EQ(peek->status, 404);
    std::string out;
    auto args = StoreArgs();
    // The command name has to come before the store's options, so it is inserted at the front and
    // its own options at the end. It runs as a second process while the server still has the store
    // open.
    args.insert(args.begin(), "leaderboard");
    args.insert(args.end(), {"--board", "score", "--period", "week"});
    ASSERT_EQ(testsupport::RunServerCommand(args, out), 0);
    EXPECT_EQ(json::parse(out.substr(0, out.find('\n'))), (json{{"rank", 1}, {"name", "Honest"}, {"score", run.score}}));
}

TEST_P(ServiceApi, ServesSettingsWithETagAndChangesThemFromTheCommandLine) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto first = http->Get("/v1/config");
    ASSERT_TRUE(first && first->status == 200);
    // Compares the whole object, so an added, missing or renamed key fails here just as a changed
    // default does.
    EXPECT_EQ(json::parse(first->body),
              (json{{"first_ad_seconds", 40}, {"ad_frequency_seconds", 40}, {"first_ad_level", 1}, {"ad_frequency_levels", 1},
                    {"rating_pop_up", 2}, {"please_rate_pop_up", 5}, {"defaulf_ad", 0}}));
    const std::string etag = first->get_header_value("ETag");
    ASSERT_FALSE(etag.empty());
    auto same = http->Get("/v1/config", {{"If-None-Match", etag}});
    ASSERT_TRUE(same);
    EXPECT_EQ(same->status, 304);
    EXPECT_TRUE(same->body.empty());

    struct Case {
        std::vector<std::string> args;
        int exit;
    };
    // The accepted value comes first on purpose of the check at the end: 1001 and "ten" are then
    // tried on the same key, and since it must still read 3 afterwards, a refused value is shown
    // to leave the stored one alone.
    for (const Case& c : {Case{{"first_ad_level", "3"}, 0}, Case{{"first_ad_level", "1001"}, 2},
                          Case{{"ad_frequency_seconds", "-1"}, 2}, Case{{"no_such_key", "1"}, 2},
                          Case{{"first_ad_level", "ten"}, 2}}) {
        auto args = StoreArgs();
        args.insert(args.begin(), {"config", "set", c.args[0], c.args[1]});
        std::string out;
        EXPECT_EQ(testsupport::RunServerCommand(args, out), c.exit) << c.args[0] << " " << c.args[1];
    }
    // The server has not been restarted, so this also shows that it picks up a change made by
    // another process. The old ETag no longer matches, which is why a full 200 is expected instead
    // of 304.
    auto changed = http->Get("/v1/config", {{"If-None-Match", etag}});
    ASSERT_TRUE(changed && changed->status == 200);
    EXPECT_EQ(json::parse(changed->body)["first_ad_level"], 3);
    EXPECT_NE(changed->get_header_value("ETag"), etag);
}

TEST_P(ServiceApi, StoresEachEventOnceAndReportsPlayersAndTheLevelFunnel) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const auto [a, tokenA] = NewAccount();
    const auto [b, tokenB] = NewAccount();
    // The level and the success flag are sent as strings, not numbers, so the report has to read
    // the level from text.
    auto level = [](const char* id, int n) {
        return json{{"id", id}, {"event", "fb_mobile_level_achieved"},
                    {"params", {{"fb_level", std::to_string(n)}, {"fb_success", "0"}}}};
    };
    const std::string batch = json{{"events", {level("e1", 1), level("e2", 2), level("e3", 3)}}}.dump();
    // A failed request gives a null value, which equals none of the expected objects, so the
    // comparison fails without a null answer being dereferenced.
    auto sent = [&](const std::string& token, const std::string& body) {
        auto r = http->Post("/v1/events", Auth(token), body, "application/json");
        return r && r->status == 200 ? json::parse(r->body) : json();
    };
    EXPECT_EQ(sent(tokenA, batch), (json{{"stored", 3}, {"duplicates", 0}}));
    EXPECT_EQ(sent(tokenA, batch), (json{{"stored", 0}, {"duplicates", 3}})); // the batch sent again
    // The first account has already stored an event with the id e1; it still counts as new here
    // because ids are told apart per account.
    EXPECT_EQ(sent(tokenB, json{{"events", {level("e1", 1)}}}.dump()), (json{{"stored", 1}, {"duplicates", 0}}));
    auto args = StoreArgs();
    args.insert(args.begin(), "report");
    args.insert(args.end(), {"--chart", dir + "/chart.svg"});
    std::string out;
    ASSERT_EQ(testsupport::RunServerCommand(args, out), 0);
    EXPECT_NE(out.find("installs: 2"), std::string::npos) << out;
    // The first account reached levels 1, 2 and 3 and the second only level 1, which gives 2, 1
    // and 1. Had the repeated batch been counted again, the numbers would be higher or the stored
    // counts above wrong.
    EXPECT_NE(out.find("  1  2\n  2  1\n  3  1\n"), std::string::npos) << out; // level, players who reached it
    std::ifstream chart(dir + "/chart.svg");
    const std::string svg((std::istreambuf_iterator<char>(chart)), std::istreambuf_iterator<char>());
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("Players who reached each level"), std::string::npos);
}

TEST_P(ServiceApi, ServesPromotionFilesWithETagAndByteRanges) {
    { std::ofstream(dir + "/promo/clip.mp4", std::ios::binary) << "0123456789abcdef"; }
    // The block around the stream above closes it, so the whole file is on disk before the server
    // starts.
    ASSERT_NO_FATAL_FAILURE(Start());
    auto whole = http->Get("/v1/promo/clip.mp4");
    ASSERT_TRUE(whole && whole->status == 200);
    EXPECT_EQ(whole->body, "0123456789abcdef");
    EXPECT_EQ(whole->get_header_value("Content-Type"), "video/mp4");
    const std::string etag = whole->get_header_value("ETag");
    auto same = http->Get("/v1/promo/clip.mp4", {{"If-None-Match", etag}});
    ASSERT_TRUE(same);
    EXPECT_EQ(same->status, 304);
    // Also where the game asks its file host, with the host's query string.
    auto asGame = http->Get("/site/zuvgames/files/clip.mp4?attredirects=0&d=1");
    ASSERT_TRUE(asGame);
    EXPECT_EQ(asGame->status, 200);
    EXPECT_EQ(asGame->body, "0123456789abcdef");
    // Both ends of a byte range are included, so 2-5 is four bytes. The range below has no start
    // and asks for the last 3 of the 16 bytes, positions 13 to 15.
    auto part = http->Get("/v1/promo/clip.mp4", {{"Range", "bytes=2-5"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->body, "2345");
    auto tail = http->Get("/v1/promo/clip.mp4", {{"Range", "bytes=-3"}});
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->body, "def");
}

// The client's address is the peer's, or behind a trusted proxy the one the proxy forwards; a header
// from anyone else changes nothing, nor does an address a client puts before the proxy's own.
TEST_P(ServiceApi, LimitsRequestsPerAddressAndNewAccountsPerAddress) {
    const std::vector<std::string> trusted = {"--rate", "1", "--trusted-proxy", "10.9.9.9", "--trusted-proxy", "127.0.0.1"};
    struct Case {
        const char* what;
        std::vector<std::string> flags;
        const char* path;
        bool post;
        std::string (*forwarded)(int i); // the X-Forwarded-For of request i ("" for none)
        int allowed;                     // answers before the first 429 (40: never limited)
    };
    auto none = [](int) { return std::string(); };
    auto each = [](int i) { return "203.0.113." + std::to_string(i); };
    // Where 40 is expected, the forwarded address changes with each request and is believed, so no
    // address repeats. With two proxies the last entry is itself trusted, so the client is the
    // entry before it. In the last row the final entry is not a trusted proxy and counts as the
    // client, so the changing entry in front of it must not win a fresh allowance.
    const Case cases[] = {
        {"per address", {"--rate", "1"}, "/v1/health", false, none, 3},
        {"new accounts", {"--create-rate", "0.01"}, "/v1/accounts", true, none, 10},
        {"a header from an untrusted peer", {"--rate", "1"}, "/v1/health", false, each, 3},
        {"each client behind the proxy", trusted, "/v1/health", false, each, 40},
        {"new accounts behind the proxy", {"--create-rate", "0.01", "--trusted-proxy", "127.0.0.1"}, "/v1/accounts", true, each, 40},
        {"one client behind two proxies", trusted, "/v1/health", false, [](int) { return std::string("198.51.100.7, 10.9.9.9"); }, 3},
        {"a client naming others before the proxy's entry", trusted, "/v1/health", false,
         [](int i) { return "203.0.113." + std::to_string(i) + ", 198.51.100.7"; }, 3},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Start(c.flags));
        int ok = 0, status = 0;
        std::string retryAfter;
        // Stops at the first 429, so `status` and `retryAfter` then describe that refusal and `ok`
        // holds the number of answers before it. If no 429 comes, `ok` reaches 40.
        for (int i = 0; i < 40 && status != 429; ++i) {
            httplib::Headers headers;
            if (!c.forwarded(i).empty()) headers.emplace("X-Forwarded-For", c.forwarded(i));
            auto r = c.post ? http->Post(c.path, headers, "{}", "application/json") : http->Get(c.path, headers);
            ASSERT_TRUE(r);
            status = r->status;
            retryAfter = r->get_header_value("Retry-After");
            ok += status != 429;
        }
        EXPECT_EQ(ok, c.allowed) << c.what;
        if (c.allowed < 40) {
            EXPECT_EQ(status, 429) << c.what;
            EXPECT_FALSE(retryAfter.empty()) << c.what;
        }
        // The next row's Start creates its process before dropping this one, so this server has to
        // be gone by then. It also leaves nothing for TearDown to stop after the last row.
        EXPECT_EQ(server->Stop(), 0);
    }
}

// Writers keep creating accounts and sending events while the server is killed; after a restart every
// write that was answered with success is there, and a submission left pending is verified.
TEST_P(ServiceApi, KeepsEveryAcknowledgedWriteThroughAKill9) {
    const RecordedRun& run = Recorded();
    // All writers share one address and create accounts as fast as they can; with ordinary limits
    // most would get 429 and too few writes would be acknowledged.
    const std::vector<std::string> unlimited = {"--rate", "100000", "--create-rate", "100000", "--account-rate", "100000"};
    ASSERT_NO_FATAL_FAILURE(Start(unlimited));
    const auto [subId, subToken] = NewAccount("Pending Run");
    auto sub = Submit(subToken, subId, run.score, run.size, run.level, Body(run.replay));
    ASSERT_TRUE(sub && sub->status == 202);
    const int64_t pendingId = json::parse(sub->body)["id"];
    server->Kill(); // most likely before its replay was played
    ASSERT_NO_FATAL_FAILURE(Start(unlimited));

    std::mutex lock;
    // An empty event id marks an account that was acknowledged although its event was not; only
    // the account is checked later.
    std::vector<std::pair<std::string, std::string>> acknowledged; // token, event id
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    // Copied before the threads start because Kill sets the server's port to 0 while they are
    // still running.
    const int port = server->port();
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] {
            httplib::Client c("127.0.0.1", port);
            // The short timeouts keep a writer from hanging on the killed server, so it soon sees
            // `stop` and can be joined.
            c.set_connection_timeout(1);
            c.set_read_timeout(2);
            for (int i = 0; !stop; ++i) {
                auto r = c.Post("/v1/accounts", "{}", "application/json");
                // Without a 201 nothing was promised, so the attempt is not recorded and may or
                // may not have been stored.
                if (!r || r->status != 201) continue;
                const std::string token = json::parse(r->body)["token"];
                const std::string eventId = "w" + std::to_string(w) + "-" + std::to_string(i);
                auto e = c.Post("/v1/events", Auth(token), json{{"events", {{{"id", eventId}, {"event", "HintClicked"}}}}}.dump(),
                                "application/json");
                std::lock_guard g(lock);
                acknowledged.emplace_back(token, e && e->status == 200 ? eventId : "");
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // The kill comes before `stop` is set so that it hits the server while the writers are still
    // sending. Setting the flag first would let them finish, and no write would be cut off.
    server->Kill();
    stop = true;
    // After the joins no thread writes to `acknowledged` any more, so it is read below without the
    // lock.
    for (auto& t : writers) t.join();
    ASSERT_GT(acknowledged.size(), 20u);

    ASSERT_NO_FATAL_FAILURE(Start(unlimited));
    for (const auto& [token, eventId] : acknowledged) {
        auto me = http->Get("/v1/accounts/me", Auth(token));
        ASSERT_TRUE(me);
        EXPECT_EQ(me->status, 200) << "an acknowledged account was lost";
        if (eventId.empty()) continue;
        // Sending the same event again tests whether the first one survived: 1 duplicate means it
        // was there, while 0 means that it had been lost and has only now been stored.
        auto again = http->Post("/v1/events", Auth(token), json{{"events", {{{"id", eventId}, {"event", "HintClicked"}}}}}.dump(),
                                "application/json");
        ASSERT_TRUE(again && again->status == 200);
        EXPECT_EQ(json::parse(again->body)["duplicates"], 1) << "an acknowledged event was lost: " << eventId;
    }
    EXPECT_EQ(Decided(subToken, pendingId)["state"], "verified");
}

// GoogleTest allows only letters, digits and underscores in these names and they must be unique,
// so a new store's name has to follow that. It ends up in the test's name and so in its folder and
// schema.
INSTANTIATE_TEST_SUITE_P(Stores, ServiceApi, testing::ValuesIn(Stores()),
                         [](const testing::TestParamInfo<Store>& info) { return std::string(info.param.name); });

} // namespace
