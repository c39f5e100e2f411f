// The full-screen fade drawn over everything through the renderer's overlay, and scene changes behind
// it: a scene loads with its activation held until the screen is black, then the new scene fades in.
#pragma once
#include <memory>
#include <string>

#include "foundation/Singleton.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Texture.h"

namespace Zuv {

class FadeOutScreen : public Singleton<FadeOutScreen> {
public:
    static constexpr const char* TEXTURE = "Textures/black_bg";

    void Awake() override;
    void Update() override;
    void LateUpdate() override; // the overlay pass: advance the alpha, draw

    // Starts a fade (-1 towards clear, 1 towards black); returns its length in seconds.
    float BeginFade(int direction, float fSpeedFactor);
    // Loads sScene (replacing the open scenes) behind a fade to black; the new scene fades in at
    // `speed`. An empty name drops a pending load and returns 0.
    float LoadScene(const std::string& sScene, float speed);
    // Fades to black first, then starts loading sScene.
    void LoadSceneAsync(const std::string& sScene, float speed);
    void Reset(float fAlpla) { m_fAlpha = fAlpla; }
    bool IsDir(int nDir) const { return m_nFadeDir == nDir; }
    bool IsFinished(int nDir) const { return nDir == -1 ? m_fAlpha <= 0.001f : m_fAlpha >= 0.999f; }

    platform::TexturePtr m_fadeOutTexture;
    float m_fFadeSpeed = 2.5f; // alpha per second at speed factor 1
    float m_fSpeedFactor = 1;
    int m_fDrawDept = -1000; // kept for the overlay order; the overlay has a single layer
    float m_fAlpha = 0;
    int m_nFadeDir = -1;
    std::shared_ptr<platform::AsyncOperation> m_async;
    std::string m_sceneToLoad;

private:
    void LoadTexture();
    float m_fInSpeed = 1; // speed factor of the fade-in once the loaded scene is in
    bool m_reloadTried = false;
};

} // namespace Zuv
