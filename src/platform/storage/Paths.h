// Where the game keeps its data and finds its packaged assets.
#pragma once
#include <string>

namespace platform {

class Paths {
public:
    // --data-dir, else VORLIX_DATA_DIR, else the platform's per-user folder; not created here.
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string dir);
    // True when the data folder is the platform's per-user folder, not one chosen by --data-dir,
    // VORLIX_DATA_DIR or a scratch session.
    static bool DataPathIsPlatformDefault();
    // VORLIX_ASSETS_DIR, else assets/ next to the executable's folder, else the source tree's assets/.
    static const std::string& AssetsPath();
    static void SetAssetsPath(std::string dir);
};

} // namespace platform
