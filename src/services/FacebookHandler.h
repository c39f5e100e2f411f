// The social network inside the game: initialises the client at start-up, reports level results as
// analytics events, and offers login, sharing, app requests between players and graph queries. App
// requests sent to the player are collected as pending RequestMessages. One per process.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "services/IFacebookCallback.h"
#include "services/RequestMessage.h"

namespace platform {
class Texture;
}

namespace Facebook {

// Listeners and the pending list are public state, set and read directly by the rest of the game.
// Answers from the client arrive later through the result methods, so a call that returns has just
// been sent. The object is meant to be created by Initialize, not by hand.
class FacebookHandler final : public platform::Component {
public:
    using OnInitCompleteListener = std::function<void()>;
    using OnHideGameListener = std::function<void(bool isGameShown)>;
    using HandleResultListener = std::function<void(const FBResult* result)>;
    using RequestCallback = std::function<void(const FBResult* result)>;
    using HttpMethod = platform::HttpMethod;

    static constexpr float FETCH_DATA_TIMER = 300; // game seconds between two automatic request fetches
    static constexpr const char* LEVEL_EVENT = "fb_mobile_level_achieved";

    // Null until Awake has run and again after the handler is destroyed, so callers must test it.
    static FacebookHandler* I() { return s_instance; }
    // Creates the scene object "FacebookHandler" with this component when there is none.
    static void Initialize();

    // Called when this handler's own initialisation of the client completes; a listener set later
    // than that is not called afterwards.
    OnInitCompleteListener m_OnInitComplete;
    OnHideGameListener m_OnHideGame;
    // Sees results that pass through HandleResult, null ones included. App request and graph
    // answers have their own receivers below.
    HandleResultListener m_HandleResult;
    HandleResultListener m_LoginResult;
    // Called after m_callback with the same result.
    RequestCallback m_appRequestCallback;
    // Not owned. Whoever sets it must reset it to null before the object goes, since it is tested
    // for null and then called.
    IFacebookCallback* m_callback = nullptr;
    std::string apiQuery;
    // Null until a picture has been fetched, and again after logout. Shared, so a holder can keep
    // showing it after either change.
    std::shared_ptr<platform::Texture> profilePic;
    // Entries come in through AddPendingRequestMessage, which keeps duplicates out; pushing into
    // it directly skips that check.
    std::vector<RequestMessage> m_pendingRequest;
    float m_timeSinceLastFetchData = 0; // game time of the last request fetch

    static bool IsLoggedIn();
    // True just when someone is logged in and the current token grants publishing.
    static bool HavePublishActions();
    void FBLogin();
    void FBLoginForPublish();
    void FBLogout();

    void FetchData();
    // Must be called regularly for the automatic fetch to happen; between fetches it just compares
    // times.
    void OnUpdate();

    void AppInviteRequest(const std::string& title);
    void AppRequestMessage(const std::string& message, bool app_users);
    void SendRequest(const std::string& message);
    // toUser is a comma-separated list of ids. rq may be null when the message answers no request,
    // and it need not outlive the call.
    void SendMessageToFriends(const std::string& title, const std::string& mess, const std::string& data,
                              const std::string& toUser, const RequestMessage* rq);
    void Invite(const std::string& url, const std::string& urlImage);
    void GetAppLink();
    void FetchDeferredAppLinkData();
    void ShareLink(const std::string& url);
    void ShareLink(const std::string& url, const std::string& title, const std::string& desc,
                   const std::string& urlImage);
    void ShareLinkPhoto(const std::string& url, const std::string& title, const std::string& desc,
                        const std::string& urlImage);
    void ShareFeed(const std::string& feedTo, const std::string& feedLink, const std::string& feedTitle,
                   const std::string& feedCaption, const std::string& feedDescription,
                   const std::string& feedImage, const std::string& feedMediaSource);
    void API(const std::string& apiRequest, HttpMethod mod);
    void API_ME();
    void API_ProfilePhoto();
    void TakeAndUploadPhoto();
    void PostPhoto(const std::vector<uint8_t>& screenshot, const std::string& message);
    void GetRequest();
    // Without a callback the answer is read as a list of requests, so pass one for any other
    // query.
    void FBAPI(const std::string& query, HttpMethod method,
               std::function<void(const FBResult*)> callBack = nullptr);
    void DeleteAppRequest(const std::string& requestId);

    // A live reference, not a snapshot: do not delete entries while looping over it, because that
    // erases from the same vector.
    const std::vector<RequestMessage>& GetPendingRequestMessage() const { return m_pendingRequest; }
    const RequestMessage* GetRequestMessageByRequestID(const std::string& reID) const;
    // Returns the first match in arrival order, or null when both fields fit no entry.
    const RequestMessage* GetRequestByUserIDAndMessageType(const std::string& userID,
                                                           const std::string& message) const;
    void RemovePendingRequestMessage(const std::string& reID);
    // Removes the request here and on the network; RemovePendingRequestMessage does the first half
    // alone.
    void DeletePendingRequestMessage(const RequestMessage& reMessage);
    void AddPendingRequestMessage(const RequestMessage& reMessage);

    // Static, so results can be reported without a handler in the scene.
    static void LogLevelEvent(const std::string& id, bool finished);
    static void LogHintEvent();
    // Accepts null and answers false for it.
    static bool IsSuccessed(const FBResult* result);

    // The client's answers.
    void OnInitComplete();
    void OnHideGame(bool isGameShown);
    void HandleResult(const FBResult* result);
    void LoginResult(const FBResult* result);
    void ProfilePhotoCallback(const FBResult* result);
    void AppRequestCallback(const FBResult* result);
    void DeleteAppRequestCallback(const FBResult* result);
    void GraphResultCallback(const FBResult* result);

    void Awake() override;
    void OnDestroy() override;

private:
    // Routes a client answer to a member of this handler while it lives.
    platform::SocialCallback To(void (FacebookHandler::*member)(const FBResult*));
    // Needs StartCoroutine to run it, since it waits for the end of the frame before it captures
    // the screen.
    platform::Routine UploadScreen();

    // Set in Awake and cleared in OnDestroy by the same object. It does not own the handler, which
    // belongs to its scene object.
    static inline FacebookHandler* s_instance = nullptr;
};

} // namespace Facebook
