#include "gameplay/SDLevelSlider.h"

#include <cstdint>
#include <string>

#include "foundation/ZuvMath.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace Snake {

using namespace platform;

void SDLevelSlider::SetCurrentLevel(int lvl) {
    if (m_currLevelText) m_currLevelText->SetText(std::to_string(int64_t{lvl} + 1));
    if (m_slider) m_slider->SetFillAmount(0);
    m_desiredAmount = 0;
}

float SDLevelSlider::Fill() const {
    return m_slider ? m_slider->fillAmount() : 0.f;
}

// The bar moves toward its target at one full length per second at most.
void SDLevelSlider::Update() {
    if (!m_slider) return;
    const float fill = m_slider->fillAmount();
    m_slider->SetFillAmount(fill + Zuv::Math::StepToDesiredValue(fill, m_desiredAmount, Time().deltaTime));
}

} // namespace Snake
