// Receives the social network's share, app-request and graph results from the handler.
#pragma once
#include "platform/sdk/SocialNetwork.h"

namespace Facebook {

using FBResult = platform::SocialResult;

class IFacebookCallback {
public:
    virtual ~IFacebookCallback() = default;
    virtual void ShareCallback(const FBResult* result) = 0;
    virtual void AppRequestCallback(const FBResult* result) = 0;
    virtual void GraphResultCallback(const FBResult* result) = 0;
};

} // namespace Facebook
