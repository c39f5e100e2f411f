/*
 * Covers the screen with a fading overlay and switches scenes behind it. LateUpdate moves the
 * alpha and draws, while Update watches the alpha and the load to decide when the new scene may
 * appear. LoadScene loads first and covers the screen when the scene is nearly ready;
 * LoadSceneAsync covers first and then loads.
 */
#include "fx/FadeOutScreen.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "platform/storage/Resources.h"

namespace Zuv {

using platform::Time;

void FadeOutScreen::Awake() {
    // The overlay must outlive the old scene, since it still has to uncover the new one.
    platform::DontDestroyOnLoad(&gameObject());
    LoadTexture();
    m_fAlpha = 0;
    m_nFadeDir = -1;
}

void FadeOutScreen::LoadTexture() {
    if (auto bytes = platform::Resources::LoadBytes(std::string(TEXTURE) + ".png"))
        m_fadeOutTexture = platform::Texture::FromImage(*bytes);
    if (!m_fadeOutTexture) platform::Log::Warning(platform::Str("FadeOutScreen: no texture ", TEXTURE));
}

// Direction 1 covers and -1 uncovers. Returns the seconds a full fade takes: fade speed 0.5 with
// factor 2 gives 1.
float FadeOutScreen::BeginFade(int direction, float fSpeedFactor) {
    m_nFadeDir = direction;
    m_fSpeedFactor = fSpeedFactor;
    return 1.f / (m_fFadeSpeed * fSpeedFactor);
}

float FadeOutScreen::LoadScene(const std::string& sScene, float speed) {
    if (sScene.empty()) {
        m_async.reset();
        return 0;
    }
    m_async = platform::Engine::Current().scenes().LoadSceneAsync(sScene);
    // Holds the loaded scene back until Update finds the screen fully covered.
    m_async->allowSceneActivation = false;
    m_nFadeDir = -1;
    m_fSpeedFactor = speed;
    m_fInSpeed = speed;
    return 1.f / m_fFadeSpeed;
}

void FadeOutScreen::LoadSceneAsync(const std::string& sScene, float speed) {
    m_async.reset();
    if (sScene.empty()) return;
    // Only noted here; Update starts the load once the cover is complete.
    m_sceneToLoad = sScene;
    m_nFadeDir = 1;
    m_fSpeedFactor = speed;
    m_fInSpeed = speed;
}

void FadeOutScreen::Update() {
    if (m_async) {
        if (m_async->isDone()) {
            // The new scene is in: bring it up from black.
            m_async.reset();
            // Uses the speed given with the load request, since the covering fade may have
            // replaced m_fSpeedFactor.
            BeginFade(-1, m_fInSpeed);
        } else if (m_async->progress() >= 0.9f && !m_async->allowSceneActivation) {
            // The direction test keeps the fade from being started again on every frame.
            if (m_nFadeDir != 1) BeginFade(1, 1);
            if (m_fAlpha >= 0.999f) m_async->allowSceneActivation = true;
        }
    }
    if (!m_sceneToLoad.empty() && m_nFadeDir == 1 && m_fAlpha >= 0.999f) {
        m_async = platform::Engine::Current().scenes().LoadSceneAsync(m_sceneToLoad);
        m_async->allowSceneActivation = false;
        // Clearing the name makes the load start once. The direction stays 1, so the screen
        // remains covered while loading.
        m_sceneToLoad.clear();
    }
}

void FadeOutScreen::LateUpdate() {
    if (!m_fadeOutTexture && !m_reloadTried) {
        // One retry only; otherwise a missing image would be loaded and logged again every frame.
        m_reloadTried = true;
        LoadTexture();
    }
    // With alpha 0.5, fade speed 0.5, direction 1, a 0.1 s frame and factor 2, the alpha becomes
    // 0.6. The clamp lets a direction stay set after its fade is complete.
    m_fAlpha = std::clamp(m_fAlpha + m_fFadeSpeed * static_cast<float>(m_nFadeDir) * Time().deltaTime *
                                         m_fSpeedFactor,
                          0.f, 1.f);
    if (m_fAlpha <= 0.00001f) return;
    if (platform::Renderer* r = platform::Renderer::Get())
        // Without its texture the fade still goes to black, never to white.
        r->DrawOverlay(m_fadeOutTexture ? platform::Color(1, 1, 1, m_fAlpha)
                                        : platform::Color(0, 0, 0, m_fAlpha),
                       m_fadeOutTexture.get());
}

} // namespace Zuv
