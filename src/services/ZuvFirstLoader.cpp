#include "services/ZuvFirstLoader.h"

#include "fx/ZuvMusicSave.h"
#include "platform/core/Engine.h"

namespace Zuv {

void ZuvFirstLoader::Awake() {
    ZuvMusicSave::Init();
}

void ZuvFirstLoader::Start() {
    StartCoroutine(LoadRoutine());
}

platform::Routine ZuvFirstLoader::LoadRoutine() {
    // Two whole frames of the first scene reach the screen before loading starts.
    co_await platform::EndOfFrame();
    co_await platform::EndOfFrame();
    m_async =
        platform::Engine::Current().scenes().LoadSceneAsync(LOADING_SCENE, platform::LoadSceneMode::Additive);
    m_async->allowSceneActivation = false;
    while (m_async->progress() <= ACTIVATE_AT && !m_async->isDone())
        co_await platform::NextFrame();
    m_async->allowSceneActivation = true;
    m_async.reset();
}

} // namespace Zuv
