/*
 * Passes the request to the platform's store review and returns its answer.
 */
#include "services/NativeReviewRequest.h"

#include "platform/sdk/ShareSheet.h"

namespace Zuv {

bool NativeReviewRequest::RequestReview() {
    return platform::StoreReview::Get().RequestReview();
}

} // namespace Zuv
