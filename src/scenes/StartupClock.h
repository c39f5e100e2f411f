// Start-up figures for --startup-times: milliseconds from the process start to the first presented frame,
// to the loading scene's first frame and to the game scene's first frame, and how even the game scene's
// first second of frames runs.
#pragma once
#include <cstdio>
#include <vector>

namespace platform {
class SceneManager;
}

namespace scenes {

class StartupClock {
public:
    StartupClock(); // reads the process start time

    // Before each frame (scene loads happen at a frame's end, so what is open now is what it draws),
    // and after it was presented, with the seconds its work took.
    void FrameBegins(const platform::SceneManager& scenes);
    void FramePresented(double frameSeconds);
    bool gameSceneSeen() const { return m_gameMs >= 0; }
    // One JSON line: first_frame_ms, loading_ms, game_ms, game_first_second_frames, median and max
    // frame ms of that second (-1 for what was never reached).
    void Print(std::FILE* out) const;

private:
    double SinceStartMs() const;
    double m_startBootMs = 0; // process start on the boot clock
    double m_firstMs = -1, m_loadingMs = -1, m_gameMs = -1;
    std::vector<double> m_gameFirstSecond; // frame ms
    bool m_drawsLoading = false, m_drawsGame = false;
};

} // namespace scenes
