/*
 * Keeps one live manager and moves the remote settings from registered defaults to copied results.
 * Start fills the session's default map before InitializeRemote passes it to the client, either at
 * once or from the callback of the dependency repair. HRemoteCfg does the fetching and comes back
 * through OnRemoteCfgComplete.
 */
#include "services/FiBManager.h"

#include "foundation/Singleton.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SessionState.h"
#include "platform/sdk/RemoteConfigClient.h"
#include "services/HRemoteCfg.h"
#include "progress/ZuvRemoteCfgs.h"

namespace Zuv {

using platform::Log;
using platform::RemoteConfigClient;

namespace {
struct Defaults {
    std::map<std::string, int32_t> values;
};
} // namespace

std::map<std::string, int32_t>& FiBManager::RemoteConfigDefaults() {
    return platform::SessionState::Current().Get<Defaults>().values;
}

void FiBManager::AddDefaultRemoteCfg(const std::string& key, int32_t value) {
    auto& defaults = RemoteConfigDefaults();
    // Leaving early also keeps the log line to keys that were really added.
    if (defaults.count(key)) return;
    Log::Info("Added remote key: " + key);
    defaults.emplace(key, value);
}

void FiBManager::OnRemoteCfgComplete(bool /*success*/) {
    // A failed fetch hands back the last activated values or the defaults, so it resets nothing.
    ZuvRemoteCfgs::UpdateFromRemote();
}

void FiBManager::ResetStatics() {
    instance = nullptr;
    RemoteConfigDefaults().clear();
    // The pending flag is reached through the current engine, so it is touched only while there is
    // one.
    if (platform::Engine::CurrentOrNull()) HRemoteCfg::IsPending() = false; // the rest is per engine
}

void FiBManager::Awake() {
    // The static's initialiser runs once, so the reset is registered once however many managers
    // awake.
    static const bool registered = (RegisterSingletonReset(&FiBManager::ResetStatics), true);
    (void)registered;
    if (!instance) {
        instance = this;
        platform::DontDestroyOnLoad(&gameObject());
    } else if (instance != this) {
        // A duplicate takes its whole object with it; its OnDestroy then leaves the first
        // manager's pointer alone.
        platform::Destroy(&gameObject());
    }
}

void FiBManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void FiBManager::Start() {
    // A duplicate turned away in Awake must not register or fetch a second time.
    if (instance != this) return;
    PreSetupRemote();
    auto& client = RemoteConfigClient::Get();
    dependencyStatus = client.CheckDependencies();
    if (dependencyStatus == RemoteConfigClient::DEPENDENCY_AVAILABLE) {
        InitializeRemote();
    } else {
        client.FixDependenciesAsync([this] {
            dependencyStatus = RemoteConfigClient::Get().CheckDependencies();
            if (dependencyStatus == RemoteConfigClient::DEPENDENCY_AVAILABLE)
                InitializeRemote();
            else
                Log::Error("Could not resolve all remote config dependencies: " +
                           std::to_string(dependencyStatus));
        });
    }
    Invoke([this] { FetchData(); }, 1.f);
}

void FiBManager::PreSetupRemote() {
    ZuvRemoteCfgs::AddToRemote(&FiBManager::AddDefaultRemoteCfg);
}

void FiBManager::InitializeRemote() {
    HRemoteCfg::Initialize(RemoteConfigDefaults());
}

void FiBManager::FetchData() {
    HRemoteCfg::FetchData();
}

} // namespace Zuv
