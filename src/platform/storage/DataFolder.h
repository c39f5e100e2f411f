// The data folder as the game uses it for a session: checked before anything is read or written, locked
// against a second copy of the game, cleaned of temporaries a killed save left behind, or replaced by a
// throw-away folder when nothing may be saved.
#pragma once
#include <string>

namespace platform {

class DataFolder {
public:
    // A fresh folder under the system's temporary folder that becomes the data folder and is removed by
    // ReleaseEphemeral (or at exit). False when none could be made.
    static bool UseEphemeral(std::string* error = nullptr);
    static bool IsEphemeral();
    static void ReleaseEphemeral();
};

} // namespace platform
