// The current engine's enabled cameras, renderers, lights and particle systems, kept by their
// OnEnable/OnDisable so the renderer walks short lists each frame instead of searching the scene.
#pragma once
#include <cstddef>
#include <vector>

namespace platform {

class Camera;
class MeshRenderer;
class Light;
class ParticleSystem;

class RenderRegistry {
public:
    static std::vector<Camera*>& cameras();
    static std::vector<MeshRenderer*>& renderers();
    static std::vector<Light*>& lights();
    static std::vector<ParticleSystem*>& particleSystems();

    template <class T>
    static void Add(std::vector<T*>& list, T* item) {
        for (T* x : list)
            if (x == item) return;
        list.push_back(item);
    }
    template <class T>
    static void Remove(std::vector<T*>& list, T* item) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == item) {
                list.erase(list.begin() + static_cast<long>(i));
                return;
            }
    }
};

} // namespace platform
