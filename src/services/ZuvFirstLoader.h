// In the first scene: reads the sound switches before anything plays, then adds the loading scene in the
// background and lets it in once its load is nearly done.
#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/SceneManager.h"

namespace Zuv {

class ZuvFirstLoader : public platform::Component {
public:
    static constexpr const char* LOADING_SCENE = "LoadingScene";
    static constexpr float ACTIVATE_AT = 0.85f; // load progress after which the scene may come in

    void Awake() override;
    void Start() override;

    std::shared_ptr<platform::AsyncOperation> m_async;

private:
    platform::Routine LoadRoutine();
};

} // namespace Zuv
