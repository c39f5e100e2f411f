// The device's share sheet as the game sees it: a file with a text, an address and a subject handed to
// the apps that can share it.
#pragma once
#include <memory>
#include <string>

namespace platform {

struct ShareRequest {
    std::string text;
    std::string filePath;
    std::string url;
    std::string subject;
    std::string mimeType;
    bool chooser = true; // let the player pick the app each time
    std::string chooserTitle;
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void Share(const ShareRequest& request) = 0;
    // Takes away what the sheet still shows over the game, before a new screenshot is taken.
    virtual void Dismiss() {}

    // The process's share sheet; the desktop stand-in unless one was set.
    static ShareSheet& Get();
    static void Set(std::unique_ptr<ShareSheet> sheet);
};

// The store's in-app review dialog. Returns whether it was shown.
class StoreReview {
public:
    virtual ~StoreReview() = default;
    virtual bool RequestReview() = 0;

    // The process's review client; the desktop one shows nothing and says so.
    static StoreReview& Get();
    static void Set(std::unique_ptr<StoreReview> review);
};

} // namespace platform
