// The data folder as the game uses it for a session: checked before anything is read or written, locked
// against a second copy of the game, cleaned of temporaries a killed save left behind, or replaced by a
// throw-away folder when nothing may be saved.
#pragma once
#include <string>

namespace platform {

class DataFolder {
public:
    enum class Status {
        Ready,    // usable and locked by this process
        Unusable, // cannot be made or written: `error` says why
        Locked,   // another process holds it
    };
    // Makes the current data folder if missing (with its parents), checks that files can be written in
    // it, takes its lock for the rest of the process and removes stale temporaries of our own writes.
    static Status Open(std::string* error = nullptr);
    // Temporary files of interrupted whole-file writes (".NAME.tmpXXXXXX"); only safe under the lock.
    static int RemoveStaleTemporaries(const std::string& dir);
    // Lets go of the lock (tests; a process keeps it until it ends).
    static void Unlock();

    // A fresh folder under the system's temporary folder that becomes the data folder and is removed by
    // ReleaseEphemeral (or when the session ends, or at exit). False when none could be made.
    static bool UseEphemeral(std::string* error = nullptr);
    static bool IsEphemeral();
    static void ReleaseEphemeral();
};

} // namespace platform
