#include "services/ZuvAttribution.h"

#include "foundation/Singleton.h"
#include "platform/sdk/Attribution.h"

namespace Zuv {

namespace {
struct AttributionStarted {
    bool started = false;
};
} // namespace

bool& ZuvAttribution::IsInitialized() {
    return platform::Engine::Current().State<AttributionStarted>().started;
}

void ZuvAttribution::Initialize() {
    static bool resetRegistered = false;
    if (!resetRegistered) {
        resetRegistered = true;
        // Tests make one engine per case, each a run of its own.
        RegisterSingletonReset([] {
            if (platform::Engine::CurrentOrNull()) IsInitialized() = false;
            platform::Attribution::Set(nullptr);
        });
    }
    if (IsInitialized()) return;
    platform::Attribution& client = platform::Attribution::Get();
    client.SetDevKey(Info::AttributionKey::KEY);
    client.SetAppId(Info::APP_ID);
    client.Start(Info::AttributionKey::KEY, CALLBACK_OBJECT);
    IsInitialized() = true;
}

} // namespace Zuv
