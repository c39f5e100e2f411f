// Picks the scene scale (the fraction of the window the camera views are drawn at) from presented-frame
// times: the time from a frame's start until it is on screen, rasterising included. It starts at full
// size, steps down once a window of at least a second shows frames running over budget, steps back up
// once the window's frames would still fit at the next size, and changes at most once a window. Feed it
// one frame at a time; it never allocates and logs each change.
#pragma once
#include <array>

namespace platform {

class SceneScaleGovernor {
public:
    struct Config {
        double budgetSeconds = 1.0 / 60.0;
        float minScale = 0.5f;
        float step = 0.125f;
        double windowSeconds = 1.0; // frames per decision: at least this long, and at least MIN_FRAMES
        double overBudget = 1.15;   // a frame over this share of the budget ran late (timer jitter aside)
        double lateShare = 0.2;     // this share of a window's frames late: step down
        // Up when the window's 90th percentile, grown by the pixels of the next step, stays under this
        // share of the budget.
        double upRoom = 0.8;
        double downTarget = 0.8; // a step down aims the 90th percentile at this share of the budget
        double hitch = 8;        // a frame over this many budgets is loading, not drawing: it restarts the window
        float startScale = 1;
    };
    static constexpr int MIN_FRAMES = 30;
    static constexpr int MAX_FRAMES = 256; // a window ends here however short its frames were

    SceneScaleGovernor() : SceneScaleGovernor(Config{}) {}
    explicit SceneScaleGovernor(Config config);

    // One presented frame: its time and when it was presented (seconds on a steady clock). Returns the
    // scale for the frames to come.
    float Update(double frameSeconds, double nowSeconds);
    // Drops the window under way, so the next decision looks only at frames from here (a scene was
    // just loaded: its loading frames say nothing about drawing).
    void Restart() { m_count = 0, m_windowStart = -1; }
    float scale() const { return m_scale; }
    int changes() const { return m_changes; }

private:
    void Decide();
    float Snap(float scale) const;

    Config m_config;
    float m_scale = 1;
    std::array<double, MAX_FRAMES> m_times{};
    int m_count = 0;
    double m_windowStart = -1;
    int m_changes = 0;
};

} // namespace platform
