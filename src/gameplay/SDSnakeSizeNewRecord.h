// The snake's size and the best size on the win panel, or the new-record badge.
#pragma once
#include "platform/core/Component.h"

namespace platform {
class Label;
}

namespace Snake {

class SDSnakeSizeNewRecord : public platform::Component {
public:
    void SetCurrentSize(int size);
    void SetNewRecord();

    platform::Ref<platform::Label> m_snakeLenghtText;
    platform::Ref<platform::Label> m_bestSnakeSizeText;
    platform::Ref<platform::Label> m_newRecordText;
};

} // namespace Snake
