// Draws a mesh with a material at its object's transform. `sharedMaterial` is the shared asset;
// `material()` makes this renderer's own copy on first use, so recolouring one ring leaves the others alone.
#pragma once
#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh(std::move(mesh)), m_shared(std::move(material)) {}

    MeshPtr mesh;
    // A cheaper stand-in drawn once the whole mesh is farther from the camera than `farDistance`
    // (same bounds; for long pieces whose far end shrinks to a few pixels).
    MeshPtr farMesh;
    float farDistance = 0;
    const MaterialPtr& sharedMaterial() const { return m_shared; }
    void SetSharedMaterial(MaterialPtr m) {
        m_shared = std::move(m);
        m_ownsCopy = false;
    }
    // This renderer's own copy (made from the shared one on first use).
    Material& material();
    bool hasOwnMaterial() const { return m_ownsCopy; }
    int layerMask = 1;        // camera culling group
    bool castShadows = false; // kept for the game's settings; the renderer draws no shadows

    void OnEnable() override;
    void OnDisable() override;

private:
    MaterialPtr m_shared;
    bool m_ownsCopy = false;
};

} // namespace platform
