// The social-network client as the game sees it: initialisation, login with permissions, app requests
// between players, shares, graph calls and analytics events. Every result arrives through its callback on
// a later frame, never inside the call that asked for it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Texture;

struct SocialResult {
    std::string error;                // empty: no error
    bool cancelled = false;           // the player closed the dialog
    std::string rawResult;            // the answer as JSON text
    std::shared_ptr<Texture> texture; // picture answers
};
// A null result means the client had no answer at all.
using SocialCallback = std::function<void(const SocialResult* result)>;

struct SocialAccessToken {
    std::string userId;
    std::vector<std::string> permissions;
    bool HasPermission(std::string_view permission) const {
        for (const auto& p : permissions)
            if (p == permission) return true;
        return false;
    }
};

enum class HttpMethod { GET, POST, DELETE };

struct AppRequestParams {
    std::string message;
    std::vector<std::string> to;      // recipients' ids; empty: the player picks among `filters`
    std::vector<std::string> filters; // "app_users", "app_non_users"
    std::string data;
    std::string title;
};

struct ShareParams {
    std::string url, title, description, imageUrl;
};

struct FeedParams {
    std::string toId, link, linkName, linkCaption, linkDescription, picture, mediaSource;
};

// A graph POST with form fields and at most one file.
struct SocialForm {
    std::vector<std::pair<std::string, std::string>> fields;
    std::string fileField, fileName, mimeType;
    std::vector<uint8_t> fileBytes;
};

class SocialNetwork {
public:
    virtual ~SocialNetwork() = default;

    virtual void Init(std::function<void()> onInitComplete,
                      std::function<void(bool isGameShown)> onHideGame) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void ActivateApp() = 0;

    virtual bool IsLoggedIn() const = 0;
    // Who is logged in with which permissions; null when logged out. The token text stays in the client.
    virtual const SocialAccessToken* CurrentAccessToken() const = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          SocialCallback done) = 0;
    virtual void LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                             SocialCallback done) = 0;
    virtual void LogOut() = 0;

    virtual void AppRequest(const AppRequestParams& request, SocialCallback done) = 0;
    virtual void AppInvite(const std::string& appLinkUrl, const std::string& previewImageUrl,
                           SocialCallback done) = 0;
    virtual void GetAppLink(SocialCallback done) = 0;
    virtual void FetchDeferredAppLinkData(SocialCallback done) = 0;
    virtual void ShareLink(const ShareParams& share, SocialCallback done) = 0;
    virtual void FeedShare(const FeedParams& feed, SocialCallback done) = 0;

    virtual void API(const std::string& query, HttpMethod method, SocialCallback done) = 0;
    virtual void API(const std::string& query, HttpMethod method, const SocialForm& form,
                     SocialCallback done) = 0;

    // An analytics event with an optional value to sum and text parameters.
    virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                             const std::vector<std::pair<std::string, std::string>>& parameters) = 0;

    // The process's client; the desktop stand-in unless one was set.
    static SocialNetwork& Get();
    static void Set(std::unique_ptr<SocialNetwork> client);
};

} // namespace platform
