// One app request sent to the player on the social network, as read from a graph result.
#pragma once
#include <string>

namespace Facebook {

class RequestMessage {
public:
    static constexpr const char* TAG = "[FB.REQUEST_MESSAGE] ";

    std::string fromName;
    std::string fromID;
    std::string id;
    std::string message;
    std::string func; // the request's data text

    // Sender, id and message are all known.
    bool IsValid() const { return !fromID.empty() && !id.empty() && !message.empty(); }
    // The same sender with the same data text, or the same request.
    bool IsDuplicate(const RequestMessage& re) const {
        return (fromID == re.fromID && func == re.func) || id == re.id;
    }
    std::string ToLogText() const;
};

} // namespace Facebook
