// Starts the install-attribution client once per run, with the developer key and the application id
// of the build.
#pragma once

#ifndef VORLIX_ATTRIBUTION_KEY
#define VORLIX_ATTRIBUTION_KEY "VorlixDesktopDevKey022"
#endif
#ifndef VORLIX_PACKAGE_ID
#define VORLIX_PACKAGE_ID "com.zuv.vorlix"
#endif

namespace Zuv {

struct Info {
    struct AttributionKey {
        static constexpr const char* KEY = VORLIX_ATTRIBUTION_KEY; // 22 characters, a build setting
    };
    static constexpr const char* APP_ID = VORLIX_PACKAGE_ID;
};

class ZuvAttribution {
public:
    static constexpr const char* CALLBACK_OBJECT = "ZuvAttribution"; // receives the client's own answers

    static bool& IsInitialized(); // the current engine's: the client was started
    // Gives the client the key and the application id and starts it; later calls do nothing.
    static void Initialize();
};

} // namespace Zuv
