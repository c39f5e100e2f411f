// In the loading scene: loads the game scene in the background, replacing every open scene, and lets it
// in once its load is nearly done and the loading scene has shown for more than a second.
#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/SceneManager.h"

namespace Zuv {

class LoadingGame : public platform::Component {
public:
    static constexpr const char* DEFAULT_SCENE = "IngameScene";
    static constexpr const char* LOADING_SCENE = "LoadingScene";
    static constexpr float ACTIVATE_AT = 0.85f; // load progress
    static constexpr float MIN_SECONDS = 1;     // the loading scene shows longer than this

    // Loads the loading scene replacing every open scene; false (and nothing happens) once the game
    // scene was let in.
    static bool CheckLoadGame();

    void Start() override;
    void Update() override;

    // 0..1: how much of the next scene's load is done (1 once it was let in).
    float LoadProgress() const;

    std::string m_nextScene;
    std::shared_ptr<platform::AsyncOperation> m_async;
    float m_fTimer = 0; // seconds since the loading scene began
};

} // namespace Zuv
