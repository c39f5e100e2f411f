// vorlix-server: the game's online service, and the maker's tools on its data.
//   vorlix-server --data DIR --listen HOST:PORT      serve (SIGTERM or SIGINT stops it cleanly)
//   vorlix-server leaderboard --data DIR --board score|size --period all|day|week
//   vorlix-server config set KEY VALUE --data DIR
//   vorlix-server report --data DIR [--chart FILE]
// At scale every verb takes --postgres URL --redis URL in place of --data DIR.
#include <CLI/CLI.hpp>
#include <signal.h>
#include <sys/prctl.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/storage/Files.h"
#include "server/ReportOutput.h"
#include "server/RunVerifier.h"
#include "server/Service.h"
#include "server/Tokens.h"
#include "server/storage/Periods.h"
#include "server/storage/SqliteStorage.h"

namespace {

// Wall-clock milliseconds since the epoch, the unit that KeyAt and PeriodBucket divide into days.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Returns 2 so that main can write `return Fail(...)`; a bad command line exits with the same
// code.
int Fail(const std::string& message) {
    std::fprintf(stderr, "vorlix-server: %s\n", message.c_str());
    return 2;
}

// The kernel's link names the running executable even when argv[0] is a bare name found through
// PATH. argv[0] is used only when the link cannot be read.
std::string SelfPath(const char* argv0) {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(argv0) : p.string();
}

// The outputs count only when this returns true, since host and port may already be written when a
// later check fails.
bool SplitHostPort(const std::string& text, std::string& host, int& port) {
    // The last colon splits the text, so an IPv6 host keeps its own: "[::1]:8080" gives "[::1]"
    // and 8080. A missing host, as in ":8080", is refused below.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    host = text.substr(0, colon);
    const std::string p = text.substr(colon + 1);
    auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
    // The whole rest must be a number: "80x" stops at the x and fails, an empty port fails in
    // from_chars, and "-1" parses but is out of range. Port 0 passes and lets the system choose.
    return ec == std::errc() && end == p.data() + p.size() && port >= 0 && port <= 65535;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"vorlix-server: world leaderboards with verified runs, remote settings, analytics and "
                 "promotion files for Vorlix"};
    std::string data, store, postgres, redis, listen = "127.0.0.1:8080", promo;
    server::ServiceOptions options;
    // hardware_concurrency may return 0 when the count is unknown, and one core halves to 0, so
    // the floor of 1 matters; 8 cores give 4. The Range check on --verifiers applies to a value
    // given on the command line, not to this default.
    options.verifyWorkers = int(std::max(1u, std::thread::hardware_concurrency() / 2));
    bool quiet = false;
    app.add_option("--data", data, "Folder of the service's data (SQLite in WAL mode)");
    app.add_option("--store", store, "Store address instead of --data (sqlite:DIR)");
    app.add_option("--postgres", postgres, "PostgreSQL store of record instead of --data (postgres://USER@HOST:PORT/DB)");
    app.add_option("--redis", redis, "Redis rank index beside --postgres (redis://HOST:PORT; a cluster node will do)");
    app.add_option("--listen", listen, "Address to serve on, HOST:PORT (default 127.0.0.1:8080; port 0 picks one)");
    app.add_option("--promo", promo, "Folder with the cross-promotion list and videos, served at /v1/promo/NAME");
    app.add_option("--threads", options.httpThreads, "Connections served at once (default 8)")->check(CLI::Range(1, 1024));
    app.add_option("--verifiers", options.verifyWorkers, "Replays verified at once (default: half the cores)")
        ->check(CLI::Range(1, 256));
    app.add_option("--rate", options.addressPerSecond, "Requests per second per client address (default 20)")
        ->check(CLI::Range(0.01, 1e9));
    app.add_option("--account-rate", options.accountPerSecond, "Writes per second per account (default 5)")
        ->check(CLI::Range(0.01, 1e9));
    app.add_option("--create-rate", options.createPerSecond, "New accounts per second per address (default 0.2)")
        ->check(CLI::Range(0.001, 1e9));
    app.add_option("--trusted-proxy", options.trustedProxies,
                   "Address of a proxy in front (nginx) whose X-Forwarded-For names the client; repeatable "
                   "(default none: the peer is the client)");
    app.add_flag("--quiet", quiet, "No access log");

    auto* board = app.add_subcommand("leaderboard", "Print a leaderboard's top entries as JSON lines, best first");
    std::string boardName = "score", periodName = "all";
    int64_t top = 100;
    board->add_option("--board", boardName, "score or size")->check(CLI::IsMember({"score", "size"}));
    board->add_option("--period", periodName, "all, day (UTC) or week (ISO)")->check(CLI::IsMember({"all", "day", "week"}));
    board->add_option("--top", top, "How many entries (default 100)")->check(CLI::Range(1, 1'000'000));

    auto* config = app.add_subcommand("config", "Remote settings");
    auto* configSet = config->add_subcommand("set", "Change one setting (checked against its range, logged)");
    std::string key;
    int64_t value = 0;
    configSet->add_option("KEY", key)->required();
    configSet->add_option("VALUE", value)->required();
    auto* configShow = config->add_subcommand("show", "Print the settings the game gets");
    // Exactly one of set and show must follow, which lets the code below treat "not set" as show.
    config->require_subcommand(1);

    auto* report = app.add_subcommand("report", "Installs, daily players, level funnel, day-1/day-7 return");
    std::string chart;
    report->add_option("--chart", chart, "Also write the funnel and daily players as an SVG chart");

    auto* verify = app.add_subcommand("verify", "Play one replay and check it reproduces the claimed result");
    std::string replayPath, verdictPath;
    server::RunClaim claim;
    verify->add_option("--replay", replayPath)->required();
    verify->add_option("--score", claim.score)->required();
    verify->add_option("--size", claim.size)->required();
    verify->add_option("--level", claim.level)->required();
    verify->add_option("--version", claim.gameVersion)->required();
    verify->add_option("--out", verdictPath, "Write the verdict here as JSON (default: stdout)");

    auto* seed = app.add_subcommand("seed", "Benchmarks: add N ranked players to every board");
    int64_t seedCount = 0;
    seed->add_option("N", seedCount)->required()->check(CLI::Range(int64_t(1), int64_t(100'000'000)));

    // The store options are registered again on each verb, bound to the same variables, so they
    // work before or after the verb's name. verify is left out because it opens no store.
    for (auto* sub : {board, configSet, configShow, report, seed}) {
        sub->add_option("--data", data, "Folder of the service's data");
        sub->add_option("--store", store, "Store address instead of --data");
        sub->add_option("--postgres", postgres, "PostgreSQL store of record instead of --data");
        sub->add_option("--redis", redis, "Redis rank index beside --postgres");
    }
    // No verb at all means serve, which is what the end of main does.
    app.require_subcommand(0, 1);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2; // --help is not a failure; every bad command line exits 2
    }

    // The log goes to stderr; stdout carries only what the verbs print.
    spdlog::set_default_logger(spdlog::stderr_color_mt("vorlix-server"));
    // Handled ahead of the store checks, so the child needs no --data and never opens the database
    // the server is using.
    if (*verify) {
        // Runs in a child of the server: the verdict is the only output that counts, and nobody reads
        // it once the server is gone, so the playback ends with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        auto bytes = platform::Files::ReadAllBytes(replayPath);
        // An unreadable replay becomes an ordinary refusal, so the parent still gets a verdict
        // with a reason in it.
        const server::RunVerdict v = bytes ? server::VerifyRunHere(*bytes, claim)
                                           : server::RunVerdict{false, "the replay could not be read"};
        const std::string line = nlohmann::json{{"verified", v.verified}, {"reason", v.reason}}.dump();
        if (verdictPath.empty()) std::puts(line.c_str());
        else if (!platform::Files::WriteAllText(verdictPath, line)) return 1;
        // Exit code 1 covers both a refused run and a verdict file that could not be written; the
        // JSON is what tells the reason.
        return v.verified ? 0 : 1;
    }

    // --postgres replaces whatever --store said, and --store in turn wins over --data.
    if (!postgres.empty()) store = server::PostgresStoreUrl(postgres, redis);
    else if (!redis.empty()) return Fail("--redis goes with --postgres");
    if (store.empty() && data.empty()) return Fail("give the data folder: --data DIR");
    std::string error;
    // The prefix makes OpenStorage take the rest as a folder as it stands: --data runs becomes
    // "sqlite:runs" and opens "runs".
    auto storage = server::OpenStorage(store.empty() ? "sqlite:" + data : store, error);
    if (!storage) return Fail("cannot open the store: " + error);

    if (*board) {
        // Both optionals are dereferenced unchecked because the IsMember lists above admit only
        // names that the parsers know. A name added to one of those lists must be added to the
        // parser as well. NowMs picks the current UTC day or ISO week.
        const auto key = server::KeyAt(*server::ParseBoard(boardName), *server::ParsePeriod(periodName), NowMs());
        for (const auto& e : storage->Top(key, 0, top))
            std::puts(nlohmann::json{{"rank", e.rank}, {"name", e.name}, {"score", e.value}}.dump().c_str());
        return 0;
    }
    if (*config) {
        if (!*configSet) {
            std::puts(server::ConfigBody(*storage).c_str());
            return 0;
        }
        // Walks the table to the matching key and returns from inside the loop, so reaching the
        // code after it means that the key is unknown. Both ends of the range are accepted.
        for (const auto& rule : server::SettingRules()) {
            if (key != rule.key) continue;
            if (value < rule.lo || value > rule.hi)
                return Fail(key + " takes a value from " + std::to_string(rule.lo) + " to " + std::to_string(rule.hi));
            if (!storage->SetConfig(key, value, NowMs())) return Fail("the setting could not be stored");
            std::printf("%s = %lld\n", key.c_str(), static_cast<long long>(value));
            return 0;
        }
        std::string known;
        for (const auto& rule : server::SettingRules()) known += std::string(known.empty() ? "" : ", ") + rule.key;
        // The echoed key is cut to 64 characters to keep the message short, and the known keys are
        // listed after it.
        return Fail("unknown setting " + key.substr(0, 64) + " (known: " + known + ")");
    }
    if (*report) {
        const server::ReportData r = storage->Report();
        std::fputs(server::ReportText(r).c_str(), stdout);
        // The text report is already on stdout by now, so a chart that cannot be written changes
        // the exit code but loses no report.
        if (!chart.empty() && !platform::Files::WriteAllText(chart, server::ReportChartSvg(r)))
            return Fail("cannot write " + chart);
        return 0;
    }
    if (*seed) {
        // SeedPlayers belongs to the SQLite class and not to the Storage interface, hence the
        // cast; with another store it yields null.
        auto* sqlite = dynamic_cast<server::SqliteStorage*>(storage.get());
        if (!sqlite) return Fail("seed works on the SQLite store only (tests/bench/service/seed_players.sh loads PostgreSQL)");
        std::vector<std::string> buckets;
        // One bucket per period, in the order of PERIODS, such as "all", "2026-12-25" and
        // "2026-W52".
        for (server::Period p : server::PERIODS) buckets.push_back(server::PeriodBucket(p, NowMs()));
        // Known tokens, so a benchmark can read as any of them: "bench-token-N".
        auto hashOf = [](int64_t i) { return server::Sha256Hex("bench-token-" + std::to_string(i)); };
        // Only the hash of each token is handed over, as Sha256Hex writes it: player 7 gets the
        // hash of "bench-token-7".
        return sqlite->SeedPlayers(seedCount, buckets, NowMs(), hashOf) ? 0 : Fail("seeding failed");
    }

    // Bursts: a few seconds' worth of requests at once.
    options.addressBurst = std::max(1.0, 3 * options.addressPerSecond);
    // The default of 5 per second gives 30, while 0.1 per second would give 0.6 and is raised to
    // 1. createBurst is not derived from its rate and stays at 10 whatever --create-rate says.
    options.accountBurst = std::max(1.0, 6 * options.accountPerSecond);
    std::string host;
    int port = 0;
    if (!SplitHostPort(listen, host, port)) return Fail("--listen wants HOST:PORT (got " + listen.substr(0, 64) + ")");
    // Checked before the port is opened, so a mistyped folder ends the start instead of showing up
    // as missing files later.
    if (!promo.empty() && !std::filesystem::is_directory(promo)) return Fail("--promo: no folder " + promo);
    options.promoFolder = promo;
    {
        // The folder of the game's promotion video address: "/site/x/files/{0}.mp4?..." -> "/site/x/files".
        const std::string video = VORLIX_PROMO_VIDEO_PATH;
        // The query is cut off first, so a slash inside it cannot be taken for the end of the
        // folder. With no '?', find gives npos and substr keeps the whole path. A file directly
        // under the root has its slash at 0 and leaves promoGamePath empty.
        const size_t cut = video.substr(0, video.find('?')).rfind('/');
        if (cut != std::string::npos && cut > 0) options.promoGamePath = video.substr(0, cut);
    }
    // The verification children are started from this path with the verify verb, so it has to name
    // this same program.
    options.serverBinary = SelfPath(argv[0]);
    options.accessLog = !quiet;

    // SIGTERM and SIGINT are taken by one thread, which stops the server; the others never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // New threads inherit this mask, so it must be set before the Service and the stopper thread
    // are created. A signal that arrives before sigwait is reached stays pending and is taken
    // then.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection that the client has closed would otherwise end the whole process;
    // ignored, the write just fails with EPIPE.
    signal(SIGPIPE, SIG_IGN);

    // The service keeps a reference to the store, which is declared earlier and so is destroyed
    // after it.
    server::Service service(*storage, options);
    // Returns the port really bound, which with port 0 is the only way to learn it; that number
    // goes into the line below. A failure returns before the stopper thread exists, so there is
    // nothing to join.
    const int bound = service.Bind(host, port);
    if (bound < 0) return Fail("cannot listen on " + listen);
    // One line a script can wait for: the port is open from here on.
    std::printf("{\"listening\":\"%s:%d\"}\n", host.c_str(), bound);
    // Output to a pipe is buffered in blocks, so without the flush a waiting script would not see
    // the line while the server runs.
    std::fflush(stdout);
    // A store address is not logged, as a PostgreSQL URL can carry a password.
    spdlog::info("vorlix-server on {}:{}, data {}", host, bound, store.empty() ? data : "(store)");
    // The thread uses service and stopSignals by reference, so it has to be joined before main
    // returns.
    std::thread stopper([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        spdlog::info("stopping on signal {}", sig);
        service.Stop();
    });
    // Blocks until Stop is called or the loop fails; false turns into exit code 1 below.
    const bool served = service.Serve();
    // Stopped by a signal or by a failure: let the stopper thread end either way.
    pthread_kill(stopper.native_handle(), SIGTERM);
    // After a failure, the SIGTERM sent above ends sigwait and the thread runs to its end. After a
    // real signal it has already left sigwait, and the extra SIGTERM stays blocked.
    stopper.join();
    spdlog::info("stopped");
    return served ? 0 : 1;
}
