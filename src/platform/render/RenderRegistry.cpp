#include "platform/render/RenderRegistry.h"

namespace platform {

std::vector<Camera*>& RenderRegistry::cameras() {
    static std::vector<Camera*> list;
    return list;
}

std::vector<MeshRenderer*>& RenderRegistry::renderers() {
    static std::vector<MeshRenderer*> list;
    return list;
}

std::vector<Light*>& RenderRegistry::lights() {
    static std::vector<Light*> list;
    return list;
}

std::vector<ParticleSystem*>& RenderRegistry::particleSystems() {
    static std::vector<ParticleSystem*> list;
    return list;
}

} // namespace platform
