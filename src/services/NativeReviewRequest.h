// Asks the store for its in-app review dialog.
// Not reached by the game's flow; kept for completeness.
#pragma once

namespace Zuv {

class NativeReviewRequest {
public:
    // Whether the dialog was shown (never on this platform).
    static bool RequestReview();
};

} // namespace Zuv
