/*
 * Wraps the social network client in a scene component that outlives scene changes. Calls go out
 * through the client, and their answers come back through To, which drops them once the handler is
 * gone, then reach a result method that logs them and tells the listeners. Request fetches end in
 * GraphResultCallback, which parses the JSON and fills the pending list; answering, deleting or
 * logging out empties it again. Awake must have run before the instance is used, while the static
 * methods need just the client.
 */
#include "services/FacebookHandler.h"

#include <nlohmann/json.hpp>

#include "foundation/Singleton.h"
#include "foundation/ZuvHelper.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/ScreenCapture.h"

namespace Facebook {

using namespace platform;
using nlohmann::json;

namespace {

// Fetches the client on each use instead of keeping a reference, because the reset registered
// below can replace it.
SocialNetwork& Client() {
    return SocialNetwork::Get();
}

void ForgetClientWithEngine() {
    // Awake can run many times in one process; the flag keeps the reset from being registered
    // again each time.
    static bool registered = false;
    if (registered) return;
    registered = true;
    // Tests make one engine per case; each starts with a fresh, uninitialised client.
    Zuv::RegisterSingletonReset([] { SocialNetwork::Set(nullptr); });
}

// Gives an empty string for a missing key or a value of another type, where a direct get would
// throw on a number or null.
std::string Text(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// One element of a graph result's "data" list; fields that are missing or not text stay empty.
std::optional<RequestMessage> GetRequestData(const json& element) {
    if (!element.is_object()) return std::nullopt;
    RequestMessage re;
    re.id = Text(element, "id");
    re.func = Text(element, "data");
    re.message = Text(element, "message");
    auto from = element.find("from");
    if (from != element.end()) {
        // The default error handler of dump throws on invalid UTF-8; replace writes a substitute
        // character, so logging cannot stop the parsing.
        Log::Info(from->dump(-1, ' ', false, json::error_handler_t::replace));
        if (from->is_object()) {
            re.fromName = Text(*from, "name");
            re.fromID = Text(*from, "id");
        }
    }
    return re;
}

// Cuts a comma-separated list and keeps empty parts, so "12,34" gives two ids and "12," gives "12"
// and an empty one.
std::vector<std::string> SplitIds(const std::string& text) {
    std::vector<std::string> ids;
    size_t start = 0;
    while (start <= text.size()) {
        // min turns "no more commas" into the end of the text. Without it, npos + 1 would wrap to
        // 0 and the loop would start over for ever. For "12,34" the second pass gives 5, and start
        // becomes 6, past the size.
        const size_t comma = std::min(text.find(',', start), text.size());
        ids.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return ids;
}

} // namespace

void FacebookHandler::Initialize() {
    if (s_instance) return;
    GameObject::Create("FacebookHandler")->AddComponent<FacebookHandler>();
}

// Claims the instance, then either activates a client that is already initialised or starts its
// initialisation. A second copy destroys its object before it touches the client.
void FacebookHandler::Awake() {
    ForgetClientWithEngine();
    if (s_instance && s_instance != this) {
        Destroy(&gameObject());
        return;
    }
    s_instance = this;
    DontDestroyOnLoad(&gameObject());
    // The client can be ready before this handler exists. It is then just activated, and
    // OnInitComplete with its listener does not run.
    if (Client().IsInitialized()) {
        Client().ActivateApp();
        Log::Info("FB OnInitComplete ActivateApp");
        return;
    }
    // The answer may come after this component is destroyed, so the lambdas hold a Ref and test it
    // instead of capturing this.
    Ref<FacebookHandler> self(this);
    Client().Init(
        [self] {
            if (self) self->OnInitComplete();
        },
        [self](bool shown) {
            if (self) self->OnHideGame(shown);
        });
}

void FacebookHandler::OnDestroy() {
    // A rejected second copy also comes through here; the test keeps it from clearing the pointer
    // to the real handler.
    if (s_instance == this) s_instance = nullptr;
}

// Binds a result method to a Ref, so an answer that arrives after the handler is destroyed is
// dropped without a call. A null result is passed on, so each target method must cope with it.
SocialCallback FacebookHandler::To(void (FacebookHandler::*member)(const FBResult*)) {
    return [self = Ref<FacebookHandler>(this), member](const FBResult* r) {
        if (self) (self.get()->*member)(r);
    };
}

void FacebookHandler::OnInitComplete() {
    Log::Info("FB OnInitComplete");
    // The listener runs before the app is activated, so it should not count on the activation
    // having happened.
    if (m_OnInitComplete) m_OnInitComplete();
    Client().ActivateApp();
    Log::Info("FB OnInitComplete ActivateApp");
}

void FacebookHandler::OnHideGame(bool isGameShown) {
    Log::Info(Str("Success - Check log for details\nIs game shown: ", isGameShown ? "true" : "false"));
    if (m_OnHideGame) m_OnHideGame(isGameShown);
}

bool FacebookHandler::IsLoggedIn() {
    return Client().IsLoggedIn();
}

bool FacebookHandler::HavePublishActions() {
    const SocialAccessToken* token = Client().CurrentAccessToken();
    // A login without a current token, or one whose token lacks the permission, counts as no.
    return IsLoggedIn() && token && token->HasPermission("publish_actions");
}

void FacebookHandler::FBLogin() {
    Client().LogInWithReadPermissions({"public_profile", "email"}, To(&FacebookHandler::LoginResult));
}

// Publishing is a separate login from FBLogin, with its own permission; both answers arrive in
// LoginResult.
void FacebookHandler::FBLoginForPublish() {
    Client().LogInWithPublishPermissions({"publish_actions"}, To(&FacebookHandler::LoginResult));
}

void FacebookHandler::FBLogout() {
    Client().LogOut();
    // What was fetched for the account that left is not shown to the next one.
    m_pendingRequest.clear();
    profilePic.reset();
}

void FacebookHandler::FetchData() {
    if (!IsLoggedIn()) return;
    // The time is noted when the request leaves, not when it is answered. Otherwise OnUpdate would
    // send another on each frame while waiting. A failed fetch therefore also waits out the full
    // interval.
    m_timeSinceLastFetchData = Time().time;
    GetRequest();
}

void FacebookHandler::OnUpdate() {
    // Compares game time with the last fetch. After a fetch at 400 the next one goes out on the
    // first frame past 700; with the starting value 0, the first goes out past 300.
    if (IsLoggedIn() && Time().time - m_timeSinceLastFetchData > FETCH_DATA_TIMER) FetchData();
}

// The common end of most answers: the listener gets the result first, even a null one, then one
// line is logged. The tests run from error to cancelled to empty, so a cancelled result that also
// has an error is logged as an error.
void FacebookHandler::HandleResult(const FBResult* result) {
    if (m_HandleResult) m_HandleResult(result);
    if (!result) {
        Log::Info("Null Response");
        return;
    }
    if (!result->error.empty())
        Log::Info("Error Response:\n" + result->error);
    else if (result->cancelled)
        Log::Info("Cancelled Response:\n" + result->rawResult);
    else if (result->rawResult.empty())
        Log::Info("Empty Response\n");
    else
        Log::Info("Success Response:\n" + result->rawResult);
}

// A login answer reaches two listeners, the general one through HandleResult and then the login
// one.
void FacebookHandler::LoginResult(const FBResult* result) {
    HandleResult(result);
    if (m_LoginResult) m_LoginResult(result);
}

void FacebookHandler::ProfilePhotoCallback(const FBResult* result) {
    // The picture is replaced when a texture really came; after a failure the earlier one stays.
    // It is set before HandleResult, so the listener already sees the new picture.
    if (result && result->error.empty() && result->texture) profilePic = result->texture;
    HandleResult(result);
}

void FacebookHandler::AppRequestCallback(const FBResult* result) {
    if (result && result->error.empty()) Log::Info("App request callback success");
    // Both receivers get the result whatever it holds, including null, and must check it
    // themselves.
    if (m_callback) m_callback->AppRequestCallback(result);
    if (m_appRequestCallback) m_appRequestCallback(result);
}

// Nothing is left to do but log: DeletePendingRequestMessage removes its entry before the network
// is asked.
void FacebookHandler::DeleteAppRequestCallback(const FBResult* result) {
    if (result && result->error.empty()) Log::Info("Delete Request success");
}

void FacebookHandler::AppInviteRequest(const std::string& title) {
    Log::Info("SendRequest");
    AppRequestParams r;
    r.message = "Play with me!. Download at " + Zuv::ZuvHelper::GetAppLink();
    r.title = title;
    Client().AppRequest(r, To(&FacebookHandler::AppRequestCallback));
}

void FacebookHandler::AppRequestMessage(const std::string& message, bool app_users) {
    AppRequestParams r;
    r.message = message;
    // The filter picks whom the dialog offers: people who already have the app, or those who do
    // not.
    r.filters = {app_users ? "app_users" : "app_non_users"};
    Client().AppRequest(r, To(&FacebookHandler::HandleResult));
}

void FacebookHandler::SendRequest(const std::string& message) {
    AppRequestParams r;
    r.message = message;
    r.filters = {"app_users"};
    Client().AppRequest(r, To(&FacebookHandler::AppRequestCallback));
}

// Sends a message to given players, or lets the player choose when toUser is empty. With rq set,
// it answers that pending request, which is removed once the result comes back without an error.
void FacebookHandler::SendMessageToFriends(const std::string& title, const std::string& mess,
                                           const std::string& data, const std::string& toUser,
                                           const RequestMessage* rq) {
    if (!IsLoggedIn()) {
        FBLogin(); // the message is not sent after the login
        return;
    }
    AppRequestParams r;
    r.message = mess;
    r.data = data;
    r.title = title;
    // Named recipients and a filter are alternatives; just one of the two is filled.
    if (!toUser.empty())
        r.to = SplitIds(toUser);
    else
        r.filters = {"app_users"};
    // The caller's pointer may lead into m_pendingRequest, which can change before the answer
    // comes, so the request is copied now and the copy travels with the callback.
    std::optional<RequestMessage> answered;
    if (rq) answered = *rq;
    // To can carry no extra data, so this callback does its own check that the handler is alive.
    Client().AppRequest(r, [self = Ref<FacebookHandler>(this), answered](const FBResult* result) {
        if (!self) return;
        self->HandleResult(result);
        // The request this message answered is done with, here and on the social network.
        if (result && result->error.empty() && answered) self->DeletePendingRequestMessage(*answered);
    });
}

void FacebookHandler::Invite(const std::string& url, const std::string& urlImage) {
    Client().AppInvite(url, urlImage, To(&FacebookHandler::HandleResult));
}

void FacebookHandler::GetAppLink() {
    Client().GetAppLink(To(&FacebookHandler::HandleResult));
}

void FacebookHandler::FetchDeferredAppLinkData() {
    Client().FetchDeferredAppLinkData(To(&FacebookHandler::HandleResult));
}

void FacebookHandler::ShareLink(const std::string& url) {
    ShareLink(url, "", "", "");
}

void FacebookHandler::ShareLink(const std::string& url, const std::string& title, const std::string& desc,
                                const std::string& urlImage) {
    Client().ShareLink({url, title, desc, urlImage}, To(&FacebookHandler::HandleResult));
}

void FacebookHandler::ShareLinkPhoto(const std::string& url, const std::string& title,
                                     const std::string& desc, const std::string& urlImage) {
    ShareLink(url, title, desc, urlImage);
}

void FacebookHandler::ShareFeed(const std::string& feedTo, const std::string& feedLink,
                                const std::string& feedTitle, const std::string& feedCaption,
                                const std::string& feedDescription, const std::string& feedImage,
                                const std::string& feedMediaSource) {
    // The braces fill the feed parameters by position, so the order of these values must match the
    // order of the fields.
    Client().FeedShare(
        {feedTo, feedLink, feedTitle, feedCaption, feedDescription, feedImage, feedMediaSource},
        To(&FacebookHandler::HandleResult));
}

void FacebookHandler::API(const std::string& apiRequest, HttpMethod mod) {
    Client().API(apiRequest, mod, To(&FacebookHandler::HandleResult));
}

void FacebookHandler::API_ME() {
    API("/me", HttpMethod::GET);
}

void FacebookHandler::API_ProfilePhoto() {
    // Uses its own callback because the answer is a texture to keep; API would send it to
    // HandleResult, which just logs text.
    Client().API("/me/picture", HttpMethod::GET, To(&FacebookHandler::ProfilePhotoCallback));
}

void FacebookHandler::TakeAndUploadPhoto() {
    StartCoroutine(UploadScreen());
}

Routine FacebookHandler::UploadScreen() {
    // Waiting for the end of the frame lets the capture see a completely drawn picture instead of
    // a half-built one.
    co_await EndOfFrame();
    PostPhoto(ScreenCapture::CapturePNG(std::nullopt, /*alpha=*/false), Zuv::ZuvHelper::GetAppLink());
    Log::Info("Shareeee");
}

// Packs the PNG bytes and the message into one form and posts it. The bytes are copied into the
// form, so the caller's buffer need not last until the answer.
void FacebookHandler::PostPhoto(const std::vector<uint8_t>& screenshot, const std::string& message) {
    SocialForm form;
    form.fileField = "image";
    form.fileName = "InteractiveConsole.png";
    form.mimeType = "image/png";
    form.fileBytes = screenshot;
    form.fields = {{"message", message}};
    Client().API("me/photos", HttpMethod::POST, form, To(&FacebookHandler::HandleResult));
}

// Leaves the callback out, so FBAPI sends the answer to GraphResultCallback and the pending list
// is updated.
void FacebookHandler::GetRequest() {
    FBAPI("/me/apprequests", HttpMethod::GET);
}

void FacebookHandler::FBAPI(const std::string& query, HttpMethod method,
                            std::function<void(const FBResult*)> callBack) {
    // An empty query is dropped without a callback, so a caller must not wait for an answer to
    // one.
    if (query.empty()) return;
    // A caller's own callback takes the place of GraphResultCallback: the pending list stays as it
    // is, and no check is made that this handler still lives.
    Client().API(query, method,
                 callBack ? SocialCallback(std::move(callBack)) : To(&FacebookHandler::GraphResultCallback));
}

void FacebookHandler::DeleteAppRequest(const std::string& requestId) {
    if (requestId.empty()) return;
    // The request id is itself the graph path, and the DELETE method removes that object.
    Client().API(requestId, HttpMethod::DELETE, To(&FacebookHandler::DeleteAppRequestCallback));
}

void FacebookHandler::GraphResultCallback(const FBResult* result) {
    // The receiver gets the raw result before it is parsed, so the pending list does not yet hold
    // the new requests at this point.
    if (m_callback) m_callback->GraphResultCallback(result);
    if (!result) {
        Log::Info("No request pending!");
        return;
    }
    // The last argument turns exceptions off, so malformed text gives a discarded value instead of
    // a throw.
    const json doc = json::parse(result->rawResult, nullptr, false);
    if (!doc.is_object()) return; // also what a parse failure gives: nothing changes
    auto data = doc.find("data");
    if (data == doc.end() || !data->is_array()) return;
    for (const json& element : *data) {
        std::optional<RequestMessage> re = GetRequestData(element);
        // Elements that are not objects or fail IsValid are skipped one by one; the rest of the
        // list is still taken.
        if (re && re->IsValid()) AddPendingRequestMessage(*re);
    }
}

// Keeps one entry per kind of request. If "7" is listed and a duplicate arrives as "9", then "9"
// is deleted on the network and "7" stays. If "7" itself is fetched again, nothing changes.
void FacebookHandler::AddPendingRequestMessage(const RequestMessage& reMessage) {
    for (const RequestMessage& pending : m_pendingRequest) {
        if (!pending.IsDuplicate(reMessage)) continue;
        // A second request of the same kind goes; the one already listed, fetched again, stays.
        if (pending.id != reMessage.id) DeleteAppRequest(reMessage.id);
        return;
    }
    m_pendingRequest.push_back(reMessage);
    Log::Info(reMessage.ToLogText());
}

// The pointer leads into the vector, so adding, removing or logging out can make it invalid. Use
// it at once or copy the entry.
const RequestMessage* FacebookHandler::GetRequestMessageByRequestID(const std::string& reID) const {
    for (const RequestMessage& re : m_pendingRequest)
        if (re.id == reID) return &re;
    return nullptr;
}

const RequestMessage* FacebookHandler::GetRequestByUserIDAndMessageType(const std::string& userID,
                                                                        const std::string& message) const {
    for (const RequestMessage& re : m_pendingRequest)
        if (re.fromID == userID && re.message == message) return &re;
    return nullptr;
}

// Takes the entry off the local list alone. The network still has the request, so a later fetch
// can bring it back.
void FacebookHandler::RemovePendingRequestMessage(const std::string& reID) {
    for (auto it = m_pendingRequest.begin(); it != m_pendingRequest.end(); ++it)
        if (it->id == reID) {
            m_pendingRequest.erase(it);
            return;
        }
}

void FacebookHandler::DeletePendingRequestMessage(const RequestMessage& reMessage) {
    for (auto it = m_pendingRequest.begin(); it != m_pendingRequest.end(); ++it)
        if (it->id == reMessage.id) {
            // The id is copied first because erase ends the iterator's element, and reMessage may
            // refer to that same element.
            const std::string id = it->id;
            m_pendingRequest.erase(it);
            // Reached for a listed entry alone; an id that is not pending sends nothing to the
            // network.
            DeleteAppRequest(id);
            return;
        }
}

void FacebookHandler::LogLevelEvent(const std::string& id, bool finished) {
    // Both outcomes use the same event, and the success parameter tells them apart: "1" for
    // finished, "0" for not.
    Client().LogAppEvent(LEVEL_EVENT, 0.f, {{"fb_level", id}, {"fb_success", finished ? "1" : "0"}});
}

void FacebookHandler::LogHintEvent() {
    Client().LogAppEvent("HintClicked", std::nullopt, {});
}

bool FacebookHandler::IsSuccessed(const FBResult* result) {
    // An empty answer counts as a failure here, even when it has neither an error nor a
    // cancellation.
    return result && result->error.empty() && !result->cancelled && !result->rawResult.empty();
}

} // namespace Facebook
