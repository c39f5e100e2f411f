/*
 * Keeps the renderer registered while it is enabled and gives it a private material on demand.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/RenderRegistry.h"

namespace platform {

Material& MeshRenderer::material() {
    if (!m_ownsCopy) {
        // The copy replaces m_shared, so sharedMaterial() returns it too; without a shared
        // material a default one is made.
        m_shared = m_shared ? std::make_shared<Material>(*m_shared) : std::make_shared<Material>();
        m_ownsCopy = true;
    }
    return *m_shared;
}

void MeshRenderer::OnEnable() { RenderRegistry::Add(RenderRegistry::renderers(), this); }
void MeshRenderer::OnDisable() { RenderRegistry::Remove(RenderRegistry::renderers(), this); }

} // namespace platform
