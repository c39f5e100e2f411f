// Base of the components that exist once per process (player storage, ads, cross promotion, fader).
// Found in the loaded scenes or created on first use; never created again once one was destroyed.
#pragma once
#include <mutex>
#include <string>
#include <typeinfo>

#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Zuv {

std::string TypeName(const std::type_info& type); // demangled, e.g. "Zuv::ZuvAdsHandler"
// Forgets every singleton's instance, and the current engine's singleton flags.
void RegisterSingletonReset(void (*reset)());
void ResetAllSingletons();

template <class T>
class Singleton : public platform::Component {
public:
    static inline T* _instance = nullptr;
    // Kept per engine, so one engine's quitting does not stop the next one from creating its own.
    struct SingletonFlags {
        bool bInstalled = false;
        bool bInitializedData = false;
        bool applicationIsQuitting = false;
    };
    static SingletonFlags& Flags() { return platform::Engine::Current().State<SingletonFlags>(); }

    static T* Instance() {
        using platform::Log;
        using platform::Str;
        if (!platform::Engine::CurrentOrNull()) return nullptr; // no engine: nothing to live in
        if (Flags().applicationIsQuitting) {
            Log::Warning(Str("[Singleton] Instance '", TypeName(typeid(T)),
                             "' already destroyed on application quit. Won't create again - returning null."));
            return nullptr;
        }
        std::lock_guard<std::mutex> guard(_lock);
        EnsureResetRegistered();
        if (!_instance) {
            auto found = platform::FindObjectsOfType<T>();
            _instance = found.empty() ? nullptr : found.front();
            VORLIX_ASSERT(found.size() <= 1 && "a singleton's component exists once");
            if (found.size() > 1) {
                Log::Error("[Singleton] Something went really wrong  - there should never be more than 1 "
                           "singleton! Reopening the scene might fix it.");
                return _instance;
            }
            if (!_instance) {
                auto* go = platform::GameObject::Create(TypeName(typeid(T)) + "(Singleton)");
                _instance = go->AddComponent<T>();
                platform::DontDestroyOnLoad(go);
                Log::Info(Str("[Singleton] An instance of ", TypeName(typeid(T)), " is needed in the scene, so '",
                              go->name(), "' was created with DontDestroyOnLoad."));
            } else {
                Log::Info(Str("[Singleton] Using instance already created: ", _instance->gameObject().name()));
            }
        }
        Flags().bInstalled = true;
        return _instance;
    }

    static void Initialize() { (void)Instance(); }

    void OnDestroy() override {
        Flags().applicationIsQuitting = true;
        if (_instance == this) _instance = nullptr;
    }

private:
    static inline std::mutex _lock;
    static void EnsureResetRegistered() {
        static bool registered = false;
        if (!registered) {
            registered = true;
            RegisterSingletonReset([] {
                _instance = nullptr;
                if (platform::Engine::CurrentOrNull()) Flags() = {};
            });
        }
    }
};

} // namespace Zuv
