// The trail surface of one pipe segment: a CPU-side indent map that stamps are drawn into where the
// snake's rays hit; the renderer uploads the dirty rectangle.
#pragma once
#include "platform/core/Component.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

namespace Snake {

class IndentDraw : public platform::Component {
public:
    platform::TexturePtr texture;               // the clean surface
    platform::TexturePtr stampTexture;          // the mark; its alpha says how strongly it darkens
    platform::TexturePtr tempTestRenderTexture; // the drawable surface, becomes targetTexture
    int rtWidth = 512, rtHeight = 512;
    platform::TexturePtr targetTexture;         // the indent map
    platform::TexturePtr auxTexture;            // copy of the surface under the stamp
    platform::MaterialPtr mat;                  // the stamping material
    bool m_justDraw = false;
    platform::Ref<platform::MeshRenderer> m_renderer; // shows the indent map as "_Indentmap"

    void Awake() override;
    void OnDestroy() override;

    void IndentAt(const platform::RaycastHit& hit);
    void DrawAt(float x, float y, float alpha = 1);
    bool IsJustDraw() const { return m_justDraw; }
    void ResetJustDraw() { m_justDraw = false; }
    void ResetMe();
    int stampCount() const { return m_stampCount; }

private:
    int m_stampCount = 0;
};

} // namespace Snake
