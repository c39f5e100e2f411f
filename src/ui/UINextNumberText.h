// A label that shows the number of another label plus an offset (the next level beside the current one),
// updated whenever the other label's text changes.
#pragma once
#include <string>

#include "platform/core/Component.h"

namespace platform {
class Label;
}

namespace Zuv {

class UINextNumberText : public platform::Component {
public:
    platform::Ref<platform::Label> m_source;
    int m_offset = 1;

    void Start() override { Refresh(); }
    void LateUpdate() override { Refresh(); }
    void Refresh();

private:
    std::string m_seen;
    bool m_hasSeen = false;
};

} // namespace Zuv
