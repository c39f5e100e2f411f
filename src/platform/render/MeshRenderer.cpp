#include "platform/render/MeshRenderer.h"

namespace platform {

Material& MeshRenderer::material() {
    if (!m_ownsCopy) {
        m_shared = m_shared ? std::make_shared<Material>(*m_shared) : std::make_shared<Material>();
        m_ownsCopy = true;
    }
    return *m_shared;
}

} // namespace platform
