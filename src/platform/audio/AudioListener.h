// The session's listener settings: pause (every voice holds still, as when the app goes to the
// background) and master volume. Kept here so they hold before an audio system exists and across engines.
#pragma once

namespace platform {

class AudioListener {
public:
    static void SetPause(bool paused);
    static bool pause();
    static void SetVolume(float volume);
    static float volume();
};

} // namespace platform
