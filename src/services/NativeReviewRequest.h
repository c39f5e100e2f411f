// Asks the store for its in-app review dialog.
// Not reached by the game's flow (see docs/unreached.md); it would serve a rating prompt that opens the
// store's in-app review, not its page.
#pragma once

namespace Zuv {

class NativeReviewRequest {
public:
    // Whether the dialog was shown (never on this platform).
    static bool RequestReview();
};

} // namespace Zuv
