// Desktop stand-in for the share sheet: a small toast at the top of the window says where the file is
// and offers to open its folder through the device layer. Also the review client, which has no store.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/sdk/ShareSheet.h"

namespace platform {

class GameObject;

class ShareSheetLocal : public ShareSheet {
public:
    static constexpr float TOAST_SECONDS = 5; // real time the toast stays up

    void Share(const ShareRequest& request) override;
    void Dismiss() override;

    const std::vector<ShareRequest>& requests() const { return m_requests; }
    // The toast of the last share, while it is up (null otherwise).
    GameObject* toast() const;

private:
    std::vector<ShareRequest> m_requests;
    Ref<GameObject> m_toast;
};

class StoreReviewLocal : public StoreReview {
public:
    bool RequestReview() override;
    int requests() const { return m_requests; }

private:
    int m_requests = 0;
};

} // namespace platform
