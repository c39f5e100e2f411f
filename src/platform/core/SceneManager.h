// Scenes registered by name with a builder; loads replace (or add to) the open scenes at the end of a frame.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Engine;

enum class LoadSceneMode { Single, Additive };

struct Scene {
    int handle = 0;
    std::string name;
    bool IsValid() const { return handle > 0; }
};

struct SceneDef {
    std::string name;
    std::function<void()> build;                  // creates the scene's objects
    std::vector<std::function<void()>> loadSteps; // asset loading, one step per frame when loading async
};

class AsyncOperation {
public:
    float progress() const { return m_progress; }
    bool isDone() const { return m_done; }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    std::string m_scene;
    LoadSceneMode m_mode = LoadSceneMode::Single;
    size_t m_stepsDone = 0;
    float m_progress = 0;
    bool m_done = false;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine) : m_engine(engine) {}

    void RegisterScene(SceneDef def);
    void RegisterScene(std::string name, std::function<void()> build) {
        RegisterScene(SceneDef{std::move(name), std::move(build), {}});
    }
    bool HasScene(std::string_view name) const;

    // Happens at the end of the current frame (or at once when no frame is running yet).
    void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Runs the scene's load steps one per frame; progress holds at 0.9 until activation is allowed.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    // Builds the scene right now; used by hosts and tests before the first frame.
    void LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);

    Scene GetActiveScene() const { return m_active; }
    int sceneCount() const { return static_cast<int>(m_open.size()); }
    const std::vector<Scene>& openScenes() const { return m_open; }
    int activeHandle() const { return m_active.handle; }
    // While building a scene, new objects belong to it.
    int buildTarget() const { return m_buildTarget ? m_buildTarget : m_active.handle; }

    // Called once per frame by the engine: async steps, then a pending load.
    void AdvanceAsync();
    void ApplyPending();

    std::function<void(const Scene&)> sceneLoaded; // after a scene has been built

private:
    const SceneDef* FindDef(std::string_view name) const;
    void DoLoad(const std::string& name, LoadSceneMode mode);

    Engine& m_engine;
    std::vector<SceneDef> m_defs;
    std::vector<Scene> m_open;
    Scene m_active;
    int m_nextHandle = 1;
    int m_buildTarget = 0;
    struct Pending {
        std::string name;
        LoadSceneMode mode;
    };
    std::vector<Pending> m_pending;
    std::vector<std::shared_ptr<AsyncOperation>> m_async;
};

} // namespace platform
