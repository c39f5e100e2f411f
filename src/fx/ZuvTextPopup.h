// A short text that pops up at a point, rises and fades out within about a second, then frees itself.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {
class Label;
}

namespace Zuv {

class ZuvTextPopup : public platform::Component {
public:
    void Awake() override;
    void ShowText(platform::Vector3 pos, const std::string& text, platform::Color c, float speed,
                  float delay);
    void ShowText(const std::string& text, platform::Color c, float speed, float delay); // where it stands
    void OnShow(float delay);
    void Update() override;

    platform::Ref<platform::Label> m_text; // the label on the first child when not set
    platform::Color m_color{1, 1, 1, 1};
    float m_stateTimer = 0; // seconds shown
    float m_speed = 1;
    float m_delayTimer = -1;

private:
    platform::Routine ShowAfter(float delay);
};

} // namespace Zuv
