/*
 * Blackens the screen and clears it gradually. FlashFromBlack creates one lasting object on first
 * use and sets m_alpha to 1; LateUpdate then draws the black overlay and lowers m_alpha until it
 * reaches 0 and drawing stops.
 */
#include "services/ZuvScreenFlash.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"

namespace Zuv {

using namespace platform;

void ZuvScreenFlash::FlashFromBlack() {
    if (!Engine::CurrentOrNull()) return;
    if (!s_instance) {
        auto* go = GameObject::Create("ZuvScreenFlash");
        DontDestroyOnLoad(go);
        s_instance = go->AddComponent<ZuvScreenFlash>();
    }
    s_instance->m_alpha = 1;
}

void ZuvScreenFlash::LateUpdate() {
    if (m_alpha <= 0) return;
    // Drawn this frame first, so the black frame is seen whole before it clears.
    if (Renderer* r = Renderer::Get()) r->DrawOverlay(Color(0, 0, 0, m_alpha));
    // 2.5 * 0.15 is 0.375 alpha per second, so 1 takes about 2.67 seconds to reach 0; max keeps
    // the last step from going below it.
    m_alpha = std::max(0.f, m_alpha - FADE_SPEED * SPEED_FACTOR * Time::deltaTime);
}

void ZuvScreenFlash::OnDestroy() {
    if (s_instance == this) s_instance = nullptr;
}

} // namespace Zuv
