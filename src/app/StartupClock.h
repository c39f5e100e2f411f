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

    // Before each frame (scene loads happen at a frame's end, so what is open now is what it draws), once
    // it is drawn, with the seconds its work took, and when it reaches the screen (the window presents a
    // frame when the next one begins).
    void FrameBegins(const platform::SceneManager& scenes);
    void FrameDrawn(double frameSeconds);
    void FramePresented();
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
    struct Drawn {
        bool pending = false, loading = false, game = false;
        double seconds = 0;
    } m_drawn; // the frame drawn and not yet presented
};

} // namespace scenes
