/*
 * Holds a background scene load back until both its progress and the time shown allow it in. Start
 * begins the load with activation off; Update releases it and sets the carry-over flag that makes
 * later CheckLoadGame calls return false.
 */
#include "services/LoadingGame.h"

#include <algorithm>

#include "progress/RunCarryOver.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace Zuv {

bool LoadingGame::CheckLoadGame() {
    if (Snake::RunCarryOver::Current().isGameLoaded) return false;
    platform::Engine::Current().scenes().LoadScene(LOADING_SCENE);
    return true;
}

void LoadingGame::Start() {
    const std::string& scene = m_nextScene.empty() ? std::string(DEFAULT_SCENE) : m_nextScene;
    m_async = platform::Engine::Current().scenes().LoadSceneAsync(scene);
    m_async->allowSceneActivation = false;
    m_fTimer = 0;
}

void LoadingGame::Update() {
    m_fTimer += platform::Time().deltaTime;
    // Testing the activation flag makes the release happen once per load.
    if (m_async && !m_async->allowSceneActivation && m_async->progress() >= ACTIVATE_AT &&
        m_fTimer > MIN_SECONDS) {
        m_async->allowSceneActivation = true;
        Snake::RunCarryOver::Current().isGameLoaded = true;
    }
}

float LoadingGame::LoadProgress() const {
    if (!m_async) return 0;
    if (m_async->allowSceneActivation) return 1;
    // A held load at 0.45 therefore reports 0.5.
    return std::clamp(m_async->progress() / 0.9f, 0.f, 1.f); // a held load stops at 0.9
}

} // namespace Zuv
