/*
 * Animates the meter's fill between two calls of UpdateInfo: the set-up call snaps the fill to the
 * present share, the later call moves only the target, and Update then steps the fill toward it.
 * Both calls zero the timer, which holds the fill still for half a second.
 */
#include "gameplay/SDLevelProgressMeter.h"

#include <cmath>
#include <limits>
#include <string>

#include "foundation/ZuvMath.h"
#include "fx/CombineEffect.h"
#include "gameplay/SDLevelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace Snake {

using namespace platform;

float SDLevelProgressMeter::Fill() const {
    return m_meter ? m_meter->fillAmount() : 0.f;
}

void SDLevelProgressMeter::UpdateInfo(bool setUp) {
    if (m_levelUpText) m_levelUpText->gameObject().SetActive(false);
    if (m_levelUpEffect) m_levelUpEffect->Stop(true);
    m_timer = 0;
    SDLevelManager* lm = SDLevelManager::I;
    if (!lm) return;
    if (setUp) {
        if (m_nextLevelNumberText) m_nextLevelNumberText->SetText(std::to_string(lm->GetCurrentLevel() + 1));
        const float fill = lm->GetLevelUpPercentage(true);
        if (m_meter) m_meter->SetFillAmount(fill);
        m_desiredAmount = fill;
    } else {
        // The saved level has already moved on: aim at the new share, keep the fill where it was.
        m_desiredAmount = lm->GetLevelUpPercentage(false);
    }
}

bool SDLevelProgressMeter::IsFinished() const {
    // The tolerance is the smallest float, so the fill has to land on the target itself. The timer
    // term keeps a meter with nothing to fill unfinished during the rest.
    return std::fabs(m_desiredAmount - Fill()) <= std::numeric_limits<float>::denorm_min() && m_timer >= 0.5f;
}

void SDLevelProgressMeter::Update() {
    m_timer += Time().deltaTime;
    if (IsFinished() || m_timer < 0.5f || !m_meter) return;
    const float fill = m_meter->fillAmount();
    m_meter->SetFillAmount(fill + Zuv::Math::StepToDesiredValue(fill, m_desiredAmount, Time().deltaTime));
    if (IsFinished()) {
        m_meter->SetFillAmount(m_desiredAmount);
        // Reached once per fill, because a finished meter returns early above. A fill already at
        // its target announces nothing.
        if (m_desiredAmount >= 1) {
            if (m_levelUpText) m_levelUpText->gameObject().SetActive(true);
            if (m_levelUpEffect) m_levelUpEffect->Play();
        }
    }
}

} // namespace Snake
