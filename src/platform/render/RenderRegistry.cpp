#include "platform/render/RenderRegistry.h"

#include "platform/core/Engine.h"

namespace platform {

namespace {
// The engine's own lists: its components join them when enabled and leave when disabled.
struct Lists {
    std::vector<Camera*> cameras;
    std::vector<MeshRenderer*> renderers;
    std::vector<Light*> lights;
    std::vector<ParticleSystem*> particleSystems;
};
Lists& Current() { return Engine::Current().State<Lists>(); }
} // namespace

std::vector<Camera*>& RenderRegistry::cameras() {
    return Current().cameras;
}

std::vector<MeshRenderer*>& RenderRegistry::renderers() {
    return Current().renderers;
}

std::vector<Light*>& RenderRegistry::lights() {
    return Current().lights;
}

std::vector<ParticleSystem*>& RenderRegistry::particleSystems() {
    return Current().particleSystems;
}

} // namespace platform
