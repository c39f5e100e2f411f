/*
 * Plays the social network on this computer. Calls that take a callback put their work in the
 * result queue, directly or through Answer and Dialog, so being logged in or offline is judged
 * when the frame loop delivers the work, not when the call is made. Init must have been delivered
 * before logins, app requests and graph calls can succeed, and it also restores a saved login from
 * the prefs. App requests live in a JSON file that SendRequest adds to and Graph lists and deletes
 * from, loading it afresh each time.
 */
#include "platform/sdk/SocialNetworkLocal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/render/Texture.h"
#include "platform/sdk/AnalyticsLog.h"
#include "platform/sdk/LocalAccount.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Prefs.h"

namespace platform {

using nlohmann::json;

namespace {

SocialResult Error(std::string text) {
    SocialResult r;
    r.error = std::move(text);
    return r;
}

SocialResult Success(const json& answer) {
    SocialResult r;
    // The replace handler turns invalid UTF-8 into a replacement character; the default one would
    // throw on such text. An indent of -1 keeps the answer on one line.
    r.rawResult = answer.dump(-1, ' ', false, json::error_handler_t::replace);
    return r;
}

std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items)
        out += (out.empty() ? "" : ",") + s;
    return out;
}

// Undoes Join for items without commas. Empty items are dropped: "a,,b" gives "a" and "b", and an
// empty text gives an empty list.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        // With no comma left, the end of the text closes the last item; start then lands one past
        // the end and the loop stops.
        const size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start) out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

std::string UtcTimestamp() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    // The result goes into the local tm, not into the static buffer that gmtime shares between
    // callers.
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S+0000", &tm);
    return buf;
}

std::string NewTokenText() {
    std::random_device rd;
    static constexpr char HEX[] = "0123456789abcdef";
    std::string t = "LOCAL";
    for (int i = 0; i < 40; ++i)
        t += HEX[rd() % 16];
    return t;
}

// The stored requests: {"next": N, "requests": [...]}. A damaged file is set aside and the list starts
// empty, so one bad edit never blocks the client.
struct RequestStore {
    // After Load this is an object with a whole number "next" of at least 0 and an array
    // "requests". The methods below index it without checking and depend on that.
    json doc;

    static std::string Path() {
        return Files::Join(Paths::PersistentDataPath(), SocialNetworkLocal::REQUESTS_FILE);
    }

    static RequestStore Load() {
        RequestStore s;
        const auto text = Files::ReadAllText(Path());
        if (text) {
            // With exceptions turned off, broken text gives a discarded value that fails is_object
            // below and so counts as damaged.
            json j = json::parse(*text, nullptr, false);
            // Only the outer shape is checked; entries inside the list may still be anything, so
            // code that walks it must test each one. Each contains comes before its [] because []
            // on a non-const object would insert the missing key.
            if (j.is_object() && j.contains("requests") && j["requests"].is_array() && j.contains("next") &&
                j["next"].is_number_integer() && j["next"].get<int64_t>() >= 0) {
                s.doc = std::move(j);
                return s;
            }
            Log::Warning(Str("Social: ", Path(), " is damaged; it is set aside as .damaged"));
            std::rename(Path().c_str(), (Path() + ".damaged").c_str());
        }
        // A missing file also ends up here, without a warning, and numbering starts at 1.
        s.doc = {{"next", 1}, {"requests", json::array()}};
        return s;
    }
    bool Save() const {
        return Files::WriteAllText(Path(), doc.dump(1, ' ', false, json::error_handler_t::replace));
    }
    json& requests() { return doc["requests"]; }
    // Moves the counter on in memory only. Until Save succeeds the number is not used up, and the
    // next Load would hand it out again.
    int64_t TakeNumber() {
        const int64_t n = doc["next"].get<int64_t>();
        doc["next"] = n + 1;
        return n;
    }
};

// A missing key or a value that is not a string reads as empty, so a hand-edited entry does not
// throw.
std::string Text(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

SocialNetworkLocal::SocialNetworkLocal() = default;

std::string SocialNetworkLocal::userName() const {
    return LocalUserName();
}

// The answer is worked out at delivery, even without a callback, since it may change state. The
// callback gets a pointer to a local result, valid only until it returns.
void SocialNetworkLocal::Answer(std::function<SocialResult()> answer, SocialCallback done) {
    m_results.Post([answer = std::move(answer), done = std::move(done)] {
        const SocialResult r = answer();
        if (done) done(&r);
    });
}

// Takes two deliveries, as a real dialog covers the game for a while. Asked for on frame 10 with a
// delivery every frame, the game is told it is hidden on frame 11, and shown again on frame 12,
// just before the result arrives.
void SocialNetworkLocal::Dialog(std::function<SocialResult()> answer, SocialCallback done) {
    // Mutable lets the inner lambda take over the captured functions by move; in a const lambda
    // they would be copied.
    m_results.Post([this, answer = std::move(answer), done = std::move(done)]() mutable {
        if (m_onHideGame) m_onHideGame(false);
        m_results.Post([this, answer = std::move(answer), done = std::move(done)] {
            if (m_onHideGame) m_onHideGame(true);
            const SocialResult r = answer();
            if (done) done(&r);
        });
    });
}

void SocialNetworkLocal::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) {
    // Stored at once, so dialogs delivered before the initialisation is complete report hiding
    // too.
    m_onHideGame = std::move(onHideGame);
    m_results.Post([this, onInitComplete = std::move(onInitComplete)] {
        // A repeated Init still calls its callback but does not restore again, which would replace
        // the current token.
        if (!m_initialized) {
            m_initialized = true;
            Restore();
        }
        if (onInitComplete) onInitComplete();
    });
}

void SocialNetworkLocal::Restore() {
    const std::string granted = Prefs::GetString(PERMISSIONS_KEY, "");
    // The key's presence, not its text, marks a saved login: a login with no permissions stores an
    // empty list, while LogOut deletes the key.
    if (!Prefs::HasKey(PERMISSIONS_KEY)) return;
    m_token.userId = LOCAL_USER_ID;
    m_token.permissions = Split(granted);
    // Only the permissions are saved, so a restored login gets a new token text.
    m_tokenText = NewTokenText();
    m_loggedIn = true;
}

void SocialNetworkLocal::ActivateApp() {
    if (!m_initialized) {
        Log::Warning("Social: ActivateApp before the client was initialised");
        return;
    }
    // Written straight away instead of through the result queue, as there is no callback to
    // answer.
    AnalyticsLog::Append("social", "fb_mobile_activate_app", std::nullopt, {});
}

// Read and publish permissions go into one list here; both login calls end in Login and differ in
// nothing else.
void SocialNetworkLocal::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                                  SocialCallback done) {
    Login(permissions, std::move(done));
}

void SocialNetworkLocal::LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                                     SocialCallback done) {
    Login(permissions, std::move(done));
}

void SocialNetworkLocal::Login(const std::vector<std::string>& permissions, SocialCallback done) {
    Dialog(
        [this, permissions] {
            if (!m_initialized) return Error("The client is not initialised");
            if (Device::Get().offline()) return Error("Network unreachable");
            // A new login keeps what was granted before and adds what is asked for now.
            std::vector<std::string> granted = m_loggedIn ? m_token.permissions : std::vector<std::string>{};
            // Names already held are skipped: with "email" granted, asking for "email" and
            // "publish_actions" leaves one of each. A name with a comma is refused because Split
            // would read it back as two.
            for (const auto& p : permissions)
                if (!p.empty() && p.find(',') == std::string::npos &&
                    std::find(granted.begin(), granted.end(), p) == granted.end())
                    granted.push_back(p);
            m_token.userId = LOCAL_USER_ID;
            m_token.permissions = granted;
            // Adding permissions to a running login keeps its token text; only a fresh login gets
            // a new one.
            if (!m_loggedIn) m_tokenText = NewTokenText();
            m_loggedIn = true;
            // Restore reads this key at the next start, so the login outlives the process.
            Prefs::SetString(PERMISSIONS_KEY, Join(granted));
            return Success({{"user_id", LOCAL_USER_ID},
                            {"granted_permissions", Join(granted)},
                            {"declined_permissions", ""}});
        },
        std::move(done));
}

// Takes effect at once, so app requests and graph calls still in the queue find the player logged
// out when they are delivered. Deleting the key keeps the next Init from restoring the login.
void SocialNetworkLocal::LogOut() {
    m_loggedIn = false;
    m_token = SocialAccessToken{};
    m_tokenText.clear();
    Prefs::DeleteKey(PERMISSIONS_KEY);
}

// Makes every check before the store is loaded, so a refused or cancelled request leaves the file
// untouched and uses up no number.
SocialResult SocialNetworkLocal::SendRequest(const AppRequestParams& request) {
    if (!m_initialized) return Error("The client is not initialised");
    if (Device::Get().offline()) return Error("Network unreachable");
    if (!m_loggedIn) return Error("An active access token must be used to send app requests");
    if (request.message.empty()) return Error("(#100) Param message must be non-empty");
    // All recipients are checked first, so one empty id refuses the whole request instead of
    // storing part of it.
    for (const auto& to : request.to)
        if (to.empty()) return Error("(#100) Invalid recipient id");
    // Without recipients the player would pick friends in the dialog; there are none on this computer.
    if (request.to.empty()) {
        SocialResult r;
        r.cancelled = true;
        r.rawResult = R"({"cancelled":true})";
        return r;
    }
    RequestStore store = RequestStore::Load();
    // One number covers the whole request, and the recipient makes each entry's id unique: number
    // 7 sent to "a" and "b" is stored as "7_a" and "7_b".
    const int64_t number = store.TakeNumber();
    json& list = store.requests();
    for (const auto& to : request.to)
        list.push_back({{"id", std::to_string(number) + "_" + to},
                        {"to", to},
                        {"from", {{"id", LOCAL_USER_ID}, {"name", userName()}}},
                        {"message", request.message},
                        {"data", request.data},
                        {"title", request.title},
                        {"created_time", UtcTimestamp()}});
    // New entries are added at the end, so the oldest are at the front; a list 3 over the limit
    // loses its first 3.
    if (list.size() > MAX_STORED_REQUESTS)
        list.erase(list.begin(), list.begin() + static_cast<long>(list.size() - MAX_STORED_REQUESTS));
    if (!store.Save()) return Error("Could not store the request");
    // The answer carries the bare number, such as "7", but a graph DELETE needs the full entry id,
    // such as "7_a".
    return Success({{"request", std::to_string(number)}, {"to", request.to}});
}

void SocialNetworkLocal::AppRequest(const AppRequestParams& request, SocialCallback done) {
    Dialog([this, request] { return SendRequest(request); }, std::move(done));
}

// Needs neither Init nor a login. The invitation is logged and not stored.
void SocialNetworkLocal::AppInvite(const std::string& appLinkUrl, const std::string& previewImageUrl,
                                   SocialCallback done) {
    Dialog(
        [appLinkUrl, previewImageUrl] {
            if (Device::Get().offline()) return Error("Network unreachable");
            if (appLinkUrl.empty()) return Error("An app link address is required");
            Log::Info(
                Str("Social: invitation with ", appLinkUrl, previewImageUrl.empty() ? "" : " and a preview"));
            return Success({{"didComplete", true}});
        },
        std::move(done));
}

void SocialNetworkLocal::GetAppLink(SocialCallback done) {
    // The game was not opened from a link on this computer.
    Answer([] { return Success({{"did_complete", true}}); }, std::move(done));
}

// Answers like GetAppLink, but fails while the device is offline.
void SocialNetworkLocal::FetchDeferredAppLinkData(SocialCallback done) {
    Answer(
        [] {
            if (Device::Get().offline()) return Error("Network unreachable");
            return Success({{"did_complete", true}});
        },
        std::move(done));
}

void SocialNetworkLocal::ShareLink(const ShareParams& share, SocialCallback done) {
    Dialog(
        [this, share] {
            if (Device::Get().offline()) return Error("Network unreachable");
            m_shares.push_back(share);
            // Numbered by the list's size after the push, so the first share of the process ends
            // in "_share1". Feed posts count in their own list.
            return Success(
                {{"postId", std::string(LOCAL_USER_ID) + "_share" + std::to_string(m_shares.size())}});
        },
        std::move(done));
}

void SocialNetworkLocal::FeedShare(const FeedParams& feed, SocialCallback done) {
    Dialog(
        [this, feed] {
            if (Device::Get().offline()) return Error("Network unreachable");
            m_feeds.push_back(feed);
            return Success({{"id", std::string(LOCAL_USER_ID) + "_feed" + std::to_string(m_feeds.size())}});
        },
        std::move(done));
}

void SocialNetworkLocal::API(const std::string& query, HttpMethod method, SocialCallback done) {
    // The null form marks a call without one, which Graph refuses for a photo upload.
    Answer([this, query, method] { return Graph(query, method, nullptr); }, std::move(done));
}

void SocialNetworkLocal::API(const std::string& query, HttpMethod method, const SocialForm& form,
                             SocialCallback done) {
    // The lambda holds its own copy of the form, so the pointer given to Graph stays valid
    // although the caller's form may be gone by then.
    Answer([this, query, method, form] { return Graph(query, method, &form); }, std::move(done));
}

SocialResult SocialNetworkLocal::Graph(const std::string& query, HttpMethod method, const SocialForm* form) {
    if (!m_initialized) return Error("The client is not initialised");
    if (Device::Get().offline()) return Error("Network unreachable");
    // The part after '?' is ignored and outer slashes are trimmed: "/me/picture?type=large"
    // becomes "me/picture". Without a '?', find returns npos and substr keeps the whole query.
    std::string path = query.substr(0, query.find('?'));
    while (!path.empty() && path.front() == '/')
        path.erase(path.begin());
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    if (!m_loggedIn)
        return Error("An active access token must be used to query information about the current user.");
    const std::string unknown = "(#2500) Unknown path components: /" + path;

    if (method == HttpMethod::GET) {
        if (path == "me") return Success({{"id", LOCAL_USER_ID}, {"name", userName()}});
        if (path == "me/picture") {
            SocialResult r = Success({{"data", {{"width", 64}, {"height", 64}, {"is_silhouette", true}}}});
            r.texture = std::make_shared<Texture>(64, 64, Color(0.23f, 0.35f, 0.6f, 1));
            return r;
        }
        if (path == "me/apprequests") {
            RequestStore store = RequestStore::Load();
            json data = json::array();
            for (const json& e : store.requests()) {
                // Requests to other recipients stay in the file but are not listed; entries that
                // are not objects are passed over.
                if (!e.is_object() || Text(e, "to") != LOCAL_USER_ID) continue;
                // Works on a copy, so dropping "to" changes the answer and not the stored entry.
                json item = e;
                item.erase("to");
                data.push_back(std::move(item));
            }
            return Success({{"data", std::move(data)}});
        }
        return Error(unknown);
    }
    if (method == HttpMethod::POST) {
        if (path != "me/photos") return Error(unknown);
        if (!m_token.HasPermission("publish_actions"))
            return Error("(#200) Requires publish_actions permission");
        if (!form || form->fileBytes.empty()) return Error("(#324) Requires upload file");
        // Only the count is kept, not the picture, so ids start again at "photo1" in a new client.
        ++m_photos;
        return Success({{"id", "photo" + std::to_string(m_photos)},
                        {"post_id", std::string(LOCAL_USER_ID) + "_photo" + std::to_string(m_photos)}});
    }
    // DELETE: the query is the request's id.
    RequestStore store = RequestStore::Load();
    json& list = store.requests();
    for (auto it = list.begin(); it != list.end(); ++it) {
        // The empty-path test matters because an entry without an id reads as empty and would
        // otherwise match a DELETE with no id.
        if (!it->is_object() || Text(*it, "id") != path || path.empty()) continue;
        const auto from = it->find("from");
        // Either the recipient or the sender may delete a request; for anyone else the loop ends
        // and the call is answered as unsupported.
        const bool mine = Text(*it, "to") == LOCAL_USER_ID ||
                          (from != it->end() && from->is_object() && Text(*from, "id") == LOCAL_USER_ID);
        if (!mine) break;
        // Erasing invalidates the iterator, so both ways on from here return instead of continuing
        // the loop.
        list.erase(it);
        if (!store.Save()) return Error("Could not store the request list");
        return Success({{"success", true}});
    }
    return Error("(#100) Unsupported delete request.");
}

void SocialNetworkLocal::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                                     const std::vector<std::pair<std::string, std::string>>& parameters) {
    if (!m_initialized) {
        Log::Warning(Str("Social: event '", name, "' before the client was initialised is dropped"));
        return;
    }
    if (name.empty()) return;
    std::optional<double> value;
    // An event without a value stays without one, which keeps it distinct from an event whose
    // value is 0.
    if (valueToSum) value = *valueToSum;
    AnalyticsLog::Append("social", name, value, parameters);
}

} // namespace platform
