// Asks the store for its in-app review dialog.
#pragma once

namespace Zuv {

class NativeReviewRequest {
public:
    // Whether the dialog was shown (never on this platform).
    static bool RequestReview();
};

} // namespace Zuv
