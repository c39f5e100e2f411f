#include "services/RequestMessage.h"

namespace Facebook {

std::string RequestMessage::ToLogText() const {
    return std::string(TAG) + "\nfromName: " + fromName + "\nformID: " + fromID + "\nid: " + id +
           "\nmessage: " + message;
}

} // namespace Facebook
