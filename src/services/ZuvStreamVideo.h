// Plays a clip or a video file into a UI image through the scene object's video player: prepares it,
// shows its frames once prepared, plays (looping when asked), and pauses or resumes on a toggle.
// A cached promotion video that does not play is handed to the cross-promotion handler.
#pragma once
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/video/VideoClip.h"

namespace platform {
class Image;
class VideoPlayer;
} // namespace platform

namespace Zuv {

class ZuvStreamVideo : public platform::Component {
public:
    platform::Ref<platform::Image> m_frameImage; // shows the frames; set in the scene
    platform::VideoClipPtr m_videoToPlay;
    std::optional<std::string> m_videoToPlayPath;
    platform::Ref<platform::VideoPlayer> m_videoPlayer;
    bool m_isPaused = false;
    bool m_firstRun = true;

    void PlayVideo(platform::VideoClipPtr v, bool loop);
    void PlayVideo(const std::string& v, bool loop);
    // Plays `v` (or the clip already set when `v` is none) once it is prepared.
    platform::Routine PlayVideo(platform::VideoClipPtr v);
    void SetVideoSource(platform::VideoClipPtr v);
    void SetVideoSource(const std::string& url);
    void Play();
    void PlayPause();
    void Toggle() { PlayPause(); }

private:
    void LazySetup();
    void Restart(bool loop);
    platform::Routine PlayRoutine();
    // Waits for the player to be prepared, then shows and plays; false when the video does not play.
    platform::Routine PrepareAndPlay(bool& ok);
};

} // namespace Zuv
