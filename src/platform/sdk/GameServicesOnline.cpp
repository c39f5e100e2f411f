/*
 * Keeps a device account with an HTTP service and feeds it finished runs and analytics lines, and
 * reads its leaderboards. Public calls mostly fill lists; Pump, run by an engine system before
 * each update, moves a proof from m_proofs to a file in m_queue, signs in when something waits
 * without an account, then sends one run and one event batch at a time. Answers come back in
 * request callbacks, which empty the lists, set a back-off deadline, or on a 401 clear the account
 * so that Pump signs in again and resends.
 */
#include "platform/sdk/GameServicesOnline.h"

#include <sys/stat.h>

#include <algorithm>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"

namespace platform {

using nlohmann::json;

namespace {

// Set by the newest client's constructor, so with several clients alive only the last one built is
// pumped.
GameServicesOnline* s_live = nullptr; // the client the frame loop pumps

class OnlineServicesPump final : public EngineSystem {
public:
    void PreUpdate() override {
        if (s_live) s_live->Pump();
    }
};

// Adds one pump per engine and does nothing while no engine exists. A client may be built before
// the engine, so the calls that create work repeat this.
void EnsurePump() {
    if (Engine* engine = Engine::CurrentOrNull())
        if (!engine->GetSystem<OnlineServicesPump>()) engine->AddSystem(std::make_unique<OnlineServicesPump>());
}

std::string AccountPath() { return Files::Join(Paths::PersistentDataPath(), GameServicesOnline::ACCOUNT_FILE); }

// A transient failure is worth another try later; anything else the service will never accept.
bool Transient(const WebResponse& r) {
    // With an HTTP status, 408, 429 and 500 upwards are retried, so 503 is kept for later while
    // 404 is final.
    if (r.error == WebError::Http) return r.status == 429 || r.status >= 500 || r.status == 408;
    // Without a status, failures such as being offline are retried, but a bad address or an
    // oversized answer would only fail the same way again.
    return r.error != WebError::None && r.error != WebError::BadAddress && r.error != WebError::TooLarge;
}

std::vector<std::pair<std::string, std::string>> Bearer(const std::string& token) {
    return {{"Authorization", "Bearer " + token}};
}

} // namespace

GameServicesOnline::GameServicesOnline(OnlineServiceSettings settings) : m_settings(std::move(settings)) {
    while (!m_settings.url.empty() && m_settings.url.back() == '/') m_settings.url.pop_back();
    m_user.userName = "Player";
    // A device account needs no sign-in by the player: it is made when something is first sent, and
    // the world boards can be read before that.
    m_user.authenticated = true;
    std::random_device rd; // not the game's random source: a replay must draw the same numbers
    char prefix[24];
    // Sixteen hex digits and a dash, 17 characters, to which QueueEvent adds a counter. The
    // service tells events apart by this id, so two sessions must not share a prefix.
    std::snprintf(prefix, sizeof prefix, "%08x%08x-", rd(), rd());
    m_eventPrefix = prefix;
    LoadAccount();
    // Runs queued by an earlier session are sent in this one.
    for (const std::string& name : Files::List(QueuePath(), "*.run")) m_queue.push_back(Files::Join(QueuePath(), name));
    s_live = this;
    EnsurePump();
}

GameServicesOnline::~GameServicesOnline() {
    // A replacement client may already have registered itself; clearing the pointer regardless
    // would stop its pump.
    if (s_live == this) s_live = nullptr;
}

std::string GameServicesOnline::QueuePath() const { return Files::Join(Paths::PersistentDataPath(), QUEUE_FOLDER); }

void GameServicesOnline::LoadAccount() {
    const auto text = Files::ReadAllText(AccountPath());
    if (!text) return;
    // With exceptions off, damaged text parses to a discarded value, which is not an object, so
    // the file is ignored and a new account is made when needed.
    const json j = json::parse(*text, nullptr, false);
    // Another service's account (the address changed) is not ours to use.
    if (!j.is_object() || j.value("url", std::string()) != m_settings.url) return;
    m_accountId = j.value("id", std::string());
    m_token = j.value("token", std::string());
    m_bestScore = j.value("bestScore", int64_t(-1));
    m_bestSize = j.value("bestSize", int64_t(-1));
    // Id and token are useful only together. Clearing both makes Pump see an empty m_accountId and
    // sign in.
    if (m_accountId.empty() || m_token.empty()) {
        m_accountId.clear();
        m_token.clear();
        return;
    }
    m_user.id = m_accountId;
    m_user.userName = j.value("name", std::string("Player"));
    m_user.authenticated = true;
}

void GameServicesOnline::Authenticate(bool silent, Done done) {
    (void)silent; // a device account needs no account chooser: both sign in the same way
    EnsurePump();
    m_user.authenticated = true;
    // The same guard as in Pump: no second account request while one is running, and none before
    // the back-off deadline.
    if (m_accountId.empty() && !m_signingIn && Clock::now() >= m_nextSignIn) StartSignIn();
    // The caller hears success on a deferred callback, without waiting for the account request
    // above. The request is held in m_reads until Pump finds it no longer pending.
    m_reads.push_back(WebRequest::Defer({}, [done = std::move(done)](const WebResponse&) {
        if (done) done(true);
    }));
}

void GameServicesOnline::StartSignIn() {
    m_signingIn = true;
    WebSend send{"POST", m_settings.url + "/v1/accounts", {{"Content-Type", "application/json"}}, "{}"};
    m_signIn = WebRequest::Send(std::move(send), [this](const WebResponse& r) {
        m_signingIn = false;
        const json j = r.ok() && r.status == 201 ? json::parse(r.body, nullptr, false) : json();
        const bool ok = j.is_object() && j.value("id", std::string()).size() > 0 && j.value("token", std::string()).size() > 0;
        if (ok) {
            m_accountId = j["id"];
            m_token = j["token"];
            m_user = {m_accountId, j.value("name", std::string("Player")), true};
            // A new account has no ranked runs, so the bests return to -1 and SubmitRun lets even
            // a run with score 0 through.
            m_bestScore = m_bestSize = -1;
            const json saved = {{"url", m_settings.url}, {"id", m_accountId}, {"token", m_token}, {"name", m_user.userName}};
            // The token is the account: readable by this user only.
            if (!Files::WriteAllText(AccountPath(), saved.dump())) Log::Warning("Online service: cannot keep the account");
            ::chmod(AccountPath().c_str(), 0600);
            m_signInFailures = 0;
        } else {
            Log::Warning(Str("Online service: sign-in failed (", r.message.empty() ? "bad answer" : r.message, ")"));
            Backoff(m_signInFailures, m_nextSignIn);
        }
    });
}

void GameServicesOnline::SignOut() {
    // The device account stays in the data folder: signing in again reuses it.
    m_user.authenticated = false;
}

void GameServicesOnline::ReportScore(const std::string& leaderboardId, int64_t score, Done done) {
    // Only replayed runs reach the world boards (SubmitRun); this keeps the device's bests.
    m_local.ReportScore(leaderboardId, score, std::move(done));
}

void GameServicesOnline::IncrementAchievement(const std::string& achievementId, int32_t steps, Done done) {
    m_local.IncrementAchievement(achievementId, steps, std::move(done));
}

void GameServicesOnline::SetDefaultLeaderboardForUI(const std::string& leaderboardId) {
    m_local.SetDefaultLeaderboardForUI(leaderboardId);
}

// Accepts a run that beats either best: with bests of 500 and 8, a run of 400 and 9 is taken for
// its size, while 500 and 8 is not. The bests rise in TryQueue once the run is on disk, not here.
// The replay is not read yet, because the recording may still be being written.
void GameServicesOnline::SubmitRun(RunProof proof) {
    EnsurePump();
    // Each new best goes to the world; a run that improves nothing would be ranked below it anyway.
    if (proof.score <= m_bestScore && proof.size <= m_bestSize) return;
    if (!proof.readReplay) return;
    m_proofs.push_back({std::move(proof), 0});
}

void GameServicesOnline::QueueEvent(const std::string& line) {
    EnsurePump();
    // Marks when the waiting batch began; Pump measures its ten seconds from here, so later events
    // do not push the sending back.
    if (m_events.empty()) m_firstEvent = Clock::now();
    // At the limit the oldest event makes room, possibly one that is in a request under way;
    // SendEvents therefore finds its batch by id and not by position.
    if (m_events.size() >= MAX_PENDING_EVENTS) m_events.erase(m_events.begin());
    m_events.push_back({m_eventPrefix + std::to_string(++m_eventCounter), line});
}

void GameServicesOnline::Backoff(int& failures, Clock::time_point& next) {
    // The first failure waits 2 seconds, the eighth 256, and from the ninth on 512 is cut to 300.
    // Both caps keep the shift small however long the service stays away. Callers reset the
    // counter when a request is answered.
    failures = std::min(failures + 1, 16);
    const int seconds = std::min(MAX_BACKOFF_SECONDS, 1 << std::min(failures, 9)); // 2, 4, 8, ... 300
    next = Clock::now() + std::chrono::seconds(seconds);
}

void GameServicesOnline::Pump() {
    const auto now = Clock::now();
    // A finished run's replay is taken once the recording holds it.
    if (!m_proofs.empty() && now >= m_nextProofTry) {
        // Only the front proof is tried, four times a second at most. It is given up after 81
        // failed tries, about 20 seconds, so a recording that never completes cannot block the
        // runs behind it.
        m_nextProofTry = now + std::chrono::milliseconds(250);
        if (TryQueue(m_proofs.front()) || ++m_proofs.front().tries > 80) {
            if (m_proofs.front().tries > 80) Log::Warning("Online service: the run's replay never appeared; it is not submitted");
            m_proofs.erase(m_proofs.begin());
        }
    }
    // Waiting runs or events are what make Pump create an account; reading a leaderboard does not.
    const bool wantsAccount = !m_queue.empty() || !m_events.empty();
    if (m_accountId.empty() && wantsAccount && !m_signingIn && now >= m_nextSignIn) StartSignIn();
    if (!m_accountId.empty()) {
        // One run is in flight at a time, and a deadline set by Backoff holds back the whole
        // queue, since the next run would meet the same failing service.
        if (!m_queue.empty() && !m_runSend.pending() && now >= m_nextRun) SendNextRun();
        // A batch leaves when the game is closing, when 20 events wait, or ten seconds after
        // m_firstEvent. Three events logged together therefore share one request.
        if (!m_events.empty() && !m_eventSend.pending() && now >= m_nextEvents &&
            (m_closing || m_events.size() >= 20 || now - m_firstEvent >= std::chrono::seconds(10)))
            SendEvents();
    }
    if (!m_reads.empty()) m_reads.remove_if([](const WebRequest& r) { return !r.pending(); });
}

// Returns true when the proof is finished with, which includes a failed write, and false only
// while the replay is not available. Pump and KeepForLater both rely on it to write the run file.
bool GameServicesOnline::TryQueue(PendingProof& p) {
    auto replay = p.proof.readReplay();
    if (!replay) return false;
    Files::CreateDirectories(QueuePath());
    char name[40];
    // Zero-padding to 20 digits makes name order the same as time order, so a later session can
    // tell the oldest run from its name: a count of 42 becomes 00000000000000000042.run.
    std::snprintf(name, sizeof name, "%020lld.run",
                  static_cast<long long>(std::chrono::system_clock::now().time_since_epoch().count()));
    const json head = {{"score", p.proof.score}, {"size", p.proof.size}, {"level", p.proof.level},
                       {"version", p.proof.gameVersion}};
    // The file is one line of JSON followed by the raw replay bytes; SendNextRun splits it at the
    // first newline.
    const std::string text = head.dump() + "\n";
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.insert(bytes.end(), replay->begin(), replay->end());
    const std::string path = Files::Join(QueuePath(), name);
    if (!Files::WriteAllBytes(path, bytes)) {
        Log::Warning("Online service: cannot queue the run in " + QueuePath());
        return true; // nothing better to do with it
    }
    m_queue.push_back(path);
    // Raised after the write succeeded, so a run that could not be stored does not keep an equal
    // one from being submitted later. Score and size rise separately and may come from different
    // runs.
    m_bestScore = std::max<int64_t>(m_bestScore, p.proof.score);
    m_bestSize = std::max<int64_t>(m_bestSize, p.proof.size);
    // The file goes together with its entry; left on disk, it would be picked up again by the next
    // session's constructor.
    while (m_queue.size() > MAX_QUEUED_RUNS) {
        Files::Delete(m_queue.front());
        m_queue.erase(m_queue.begin());
    }
    return true;
}

void GameServicesOnline::KeepForLater() {
    m_closing = true;
    // Each proof gets one last try, and one whose replay is still not ready is given up. The
    // result is not needed, since the list is cleared either way.
    for (PendingProof& p : m_proofs) TryQueue(p);
    m_proofs.clear();
}

bool GameServicesOnline::Idle() const {
    const auto now = Clock::now();
    // A deadline still ahead means a recent request failed. That counts as idle, so whoever waits
    // for this at exit is not held for up to 300 seconds of back-off; queued runs remain on disk.
    const bool failing = now < m_nextRun || now < m_nextEvents || now < m_nextSignIn;
    const bool busy = m_signingIn || m_runSend.pending() || m_eventSend.pending();
    return !busy && (failing || (m_queue.empty() && m_events.empty() && m_proofs.empty()));
}

void GameServicesOnline::SendNextRun() {
    const std::string path = m_queue.front();
    auto bytes = Files::ReadAllBytes(path);
    // Replay bytes may contain newlines too, but the first one always ends the header, because
    // dump() writes compact JSON and escapes newlines inside strings.
    const auto newline = bytes ? std::find(bytes->begin(), bytes->end(), uint8_t('\n')) : std::vector<uint8_t>::iterator();
    const json head = bytes && newline != bytes->end() ? json::parse(std::string(bytes->begin(), newline), nullptr, false) : json();
    if (!head.is_object()) {
        Log::Warning("Online service: dropping a damaged queued run");
        Files::Delete(path);
        m_queue.erase(m_queue.begin());
        return;
    }
    WebSend send;
    send.url = m_settings.url + "/v1/submissions?account=" + m_accountId +
               "&score=" + std::to_string(head.value("score", 0)) + "&size=" + std::to_string(head.value("size", 0)) +
               "&level=" + std::to_string(head.value("level", 0)) + "&version=" + head.value("version", std::string());
    send.headers = Bearer(m_token);
    send.headers.emplace_back("Content-Type", "application/octet-stream");
    send.body.assign(newline + 1, bytes->end());
    WebRequestOptions options;
    options.totalTimeoutMs = 60000;
    m_runSend = WebRequest::Send(std::move(send), [this, path](const WebResponse& r) {
        // Removes by path and not from the front: while the request was under way TryQueue may
        // have dropped this run as the oldest, and the front would then be another run.
        auto drop = [&] {
            Files::Delete(path);
            std::erase(m_queue, path);
        };
        if (r.ok() && r.status == 202) {
            m_runFailures = 0;
            drop();
            // The bests already sent, so a restart does not send them again.
            json saved = json::parse(Files::ReadAllText(AccountPath()).value_or("{}"), nullptr, false);
            // A missing file reads as "{}", whose empty id does not match a known account, so the
            // bests are not written to a file that lacks the token.
            if (saved.is_object() && saved.value("id", std::string()) == m_accountId) {
                saved["bestScore"] = m_bestScore;
                saved["bestSize"] = m_bestSize;
                Files::WriteAllText(AccountPath(), saved.dump());
                ::chmod(AccountPath().c_str(), 0600);
            }
        } else if (r.error == WebError::Http && r.status == 401) {
            // The service no longer knows the account: make a new one and send again.
            m_accountId.clear();
            m_token.clear();
            m_user.authenticated = false;
        } else if (Transient(r)) {
            Backoff(m_runFailures, m_nextRun);
        } else {
            Log::Warning(Str("Online service: the run was refused (", r.message, "); it is not sent again"));
            drop();
        }
    }, options);
}

void GameServicesOnline::SendEvents() {
    const size_t n = std::min(m_events.size(), EVENTS_PER_BATCH);
    json events = json::array();
    for (size_t i = 0; i < n; ++i) {
        json e = json::parse(m_events[i].line, nullptr, false);
        // An unreadable line is still sent, as an object holding just its id, so the batch matches
        // the first n entries of m_events.
        if (!e.is_object()) e = json::object();
        e["id"] = m_events[i].id; // the same id on every retry: the service stores the event once
        events.push_back(std::move(e));
    }
    WebSend send{"POST", m_settings.url + "/v1/events", Bearer(m_token), json{{"events", events}}.dump()};
    send.headers.emplace_back("Content-Type", "application/json");
    // Needs n to be at least 1, which Pump ensures by calling this with events waiting.
    const std::string lastId = m_events[n - 1].id;
    m_eventSend = WebRequest::Send(std::move(send), [this, lastId](const WebResponse& r) {
        // Drop the events up to the last one sent (the oldest may have been pushed out meanwhile).
        auto sentEnd = std::find_if(m_events.begin(), m_events.end(), [&](const Event& e) { return e.id == lastId; });
        // A final refusal such as 400 removes the batch just as success does, or it would block
        // the events behind it. If ids 1 to 50 were sent and 1 to 10 were pushed out meanwhile, 11
        // to 50 are erased; if the last id is gone too, nothing is.
        if (r.ok() || (r.error == WebError::Http && r.status != 401 && !Transient(r))) {
            m_eventFailures = 0;
            if (sentEnd != m_events.end()) m_events.erase(m_events.begin(), sentEnd + 1);
            // The remaining events start a new ten-second wait, unless 20 or more are left, which
            // Pump sends without waiting.
            if (!m_events.empty()) m_firstEvent = Clock::now();
        } else if (r.error == WebError::Http && r.status == 401) {
            // The events stay in m_events and go out under the next account, with the same ids.
            m_accountId.clear();
            m_token.clear();
            m_user.authenticated = false;
        } else {
            Backoff(m_eventFailures, m_nextEvents);
        }
    });
}

void GameServicesOnline::LoadLeaderboard(const std::string& leaderboardId, LeaderboardPeriod period,
                                         std::function<void(const LeaderboardPage&)> done) {
    EnsurePump();
    const char* board = leaderboardId == m_settings.scoreLeaderboardId  ? "score"
                        : leaderboardId == m_settings.sizeLeaderboardId ? "size"
                                                                        : nullptr;
    const char* span = period == LeaderboardPeriod::Day ? "day" : period == LeaderboardPeriod::Week ? "week" : "all";
    if (!board) {
        // Even an unknown board answers through a deferred request, so the caller's callback does
        // not run inside this call.
        m_reads.push_back(WebRequest::Defer({}, [done = std::move(done)](const WebResponse&) {
            LeaderboardPage page;
            page.message = "unknown leaderboard";
            if (done) done(page);
        }));
        return;
    }
    WebSend send{"GET", m_settings.url + "/v1/leaderboards/" + board + "/" + span + "?limit=10&around=2", {}, ""};
    // The boards can be read without an account, so a missing token leaves the header out and does
    // not stop the request.
    if (!m_token.empty()) send.headers = Bearer(m_token);
    WebRequestOptions options;
    options.connectTimeoutMs = 3000;
    options.totalTimeoutMs = 8000;
    options.maxBytes = 256 * 1024;
    // Copied because m_accountId can change before the answer arrives; rows are compared with the
    // account that asked.
    const std::string me = m_accountId;
    m_reads.push_back(WebRequest::Send(std::move(send), [done = std::move(done), me](const WebResponse& r) {
        LeaderboardPage page;
        const json j = r.ok() ? json::parse(r.body, nullptr, false) : json();
        // A failed request and an unreadable body both end here: the page keeps available false,
        // and done is still called so the caller is not left waiting.
        if (!j.is_object()) {
            page.message = r.error == WebError::Offline ? "offline" : "the world leaderboard cannot be reached";
            if (done) done(page);
            return;
        }
        auto entry = [&me](const json& e) {
            LeaderboardEntry out;
            if (!e.is_object()) return out;
            out.rank = e.value("rank", int64_t(0));
            out.name = e.value("name", std::string()).substr(0, 32);
            out.score = e.value("score", int64_t(0));
            // Without an account `me` is empty, and the first test keeps rows that lack an id from
            // matching it.
            out.isMe = !me.empty() && e.value("id", std::string()) == me;
            return out;
        };
        page.available = true;
        page.count = j.value("count", int64_t(0));
        for (const char* list : {"top", "around"})
            if (j.contains(list) && j[list].is_array())
                for (const json& e : j[list]) (std::string(list) == "top" ? page.top : page.around).push_back(entry(e));
        // Left unset when the answer holds no such object, which lets the caller tell an unranked
        // player from one with score 0.
        if (j.contains("me") && j["me"].is_object()) page.me = entry(j["me"]);
        if (done) done(page);
    }, options));
}

} // namespace platform
