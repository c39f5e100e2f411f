// Pauses the game while its window has lost the focus: time stands still (time scale 0), sound is paused
// and a small "paused" card is shown over everything. Focus coming back, or a tap or key, resumes with the
// time scale and sound state there were before. While paused, presses are held back from the game (the
// hosts' InputGate), so the tap that resumes does not also start a run, press a button or steer.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class GameObject;
}

namespace Zuv {

class PauseOverlay final : public platform::Component {
public:
    static PauseOverlay* I() { return s_instance; }
    bool paused() const { return m_paused; }
    platform::GameObject* overlay() const { return m_overlay.get(); }

    // Early, so that the frame in which focus is lost already stands still for everything else.
    int ExecutionOrder() const override { return static_cast<int>(platform::ComponentOrder::PauseOverlay); }
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Pause();
    void Resume();
    static void HoldPresses(bool hold);

    static inline PauseOverlay* s_instance = nullptr;
    platform::Ref<platform::GameObject> m_overlay;
    bool m_paused = false;
    bool m_wasFocused = true;
    float m_savedTimeScale = 1;
    bool m_savedAudioPause = false;
};

} // namespace Zuv
