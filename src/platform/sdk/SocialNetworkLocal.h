// Desktop stand-in for the social-network client: one local account whose login grants the permissions
// asked for (remembered in the preferences, the token itself never leaves memory), app requests kept in
// "social_requests.json" in the data folder, graph calls for "/me", "/me/picture", "/me/apprequests",
// request deletes and photo posts answered locally, shares recorded, analytics events appended to the
// analytics log. Without the network (--offline) every call that would use it fails.
#pragma once
#include <string>
#include <vector>

#include "platform/sdk/ResultQueue.h"
#include "platform/sdk/SocialNetwork.h"

namespace platform {

class SocialNetworkLocal : public SocialNetwork {
public:
    static constexpr const char* REQUESTS_FILE = "social_requests.json";
    static constexpr const char* PERMISSIONS_KEY =
        "SOCIAL_LOCAL_PERMISSIONS"; // the logged-in account's grants
    static constexpr const char* LOCAL_USER_ID = "100000000000001";
    static constexpr size_t MAX_STORED_REQUESTS = 500; // the oldest go first

    SocialNetworkLocal();

    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) override;
    bool IsInitialized() const override { return m_initialized; }
    void ActivateApp() override;
    bool IsLoggedIn() const override { return m_loggedIn; }
    const SocialAccessToken* CurrentAccessToken() const override { return m_loggedIn ? &m_token : nullptr; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, SocialCallback done) override;
    void LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                     SocialCallback done) override;
    void LogOut() override;
    void AppRequest(const AppRequestParams& request, SocialCallback done) override;
    void AppInvite(const std::string& appLinkUrl, const std::string& previewImageUrl,
                   SocialCallback done) override;
    void GetAppLink(SocialCallback done) override;
    void FetchDeferredAppLinkData(SocialCallback done) override;
    void ShareLink(const ShareParams& share, SocialCallback done) override;
    void FeedShare(const FeedParams& feed, SocialCallback done) override;
    void API(const std::string& query, HttpMethod method, SocialCallback done) override;
    void API(const std::string& query, HttpMethod method, const SocialForm& form,
             SocialCallback done) override;
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const std::vector<std::pair<std::string, std::string>>& parameters) override;

    // What the client was asked for, for tests and the curious.
    const std::vector<ShareParams>& shares() const { return m_shares; }
    const std::vector<FeedParams>& feeds() const { return m_feeds; }
    size_t photosPosted() const { return m_photos; }
    size_t pendingResults() const { return m_results.pending(); }
    // The session's token text: only for checks that it is never written anywhere.
    const std::string& sessionTokenText() const { return m_tokenText; }
    std::string userName() const;

private:
    void Login(const std::vector<std::string>& permissions, SocialCallback done);
    void Restore(); // a login remembered from an earlier run
    // A dialog: the game is hidden on the next frame, shown again with the answer on the one after.
    void Dialog(std::function<SocialResult()> answer, SocialCallback done);
    void Answer(std::function<SocialResult()> answer, SocialCallback done);
    SocialResult Graph(const std::string& query, HttpMethod method, const SocialForm* form);
    SocialResult SendRequest(const AppRequestParams& request);

    ResultQueue m_results;
    std::function<void(bool)> m_onHideGame;
    bool m_initialized = false;
    bool m_loggedIn = false;
    SocialAccessToken m_token;
    std::string m_tokenText;
    std::vector<ShareParams> m_shares;
    std::vector<FeedParams> m_feeds;
    size_t m_photos = 0;
};

} // namespace platform
