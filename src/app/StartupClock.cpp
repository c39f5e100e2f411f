/*
 * Times start-up by following each frame through three calls in order: FrameBegins notes which
 * scenes are open, FrameDrawn packs those notes with the work time into one pending record, and
 * FramePresented stamps that record. The record is a copy because a frame may be presented after
 * the next FrameBegins has overwritten the notes. All times are offsets from the process start on
 * the boot clock.
 */
#include "app/StartupClock.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/SceneManager.h"
#include "scenes/BootScenes.h"
#include "scenes/IngameScene.h"

namespace scenes {

namespace {

double BootClockMs() {
    timespec ts{};
    // CLOCK_BOOTTIME also counts time spent suspended, as the kernel's start time does, so the two
    // can be subtracted.
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The kernel's start time of this process (field 22 of /proc/self/stat, in clock ticks since boot);
// now when it cannot be read.
double ProcessStartMs() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')'); // the command name may hold blanks
    if (close == std::string::npos) return BootClockMs();
    // Skipping ") " makes the first token field 3, hence the loop's start at 3.
    std::istringstream fields(stat.substr(close + 2));
    std::string f;
    for (int i = 3; i <= 22 && fields >> f; ++i)
        if (i == 22) return std::stod(f) * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
    return BootClockMs();
}

bool IsOpen(const platform::SceneManager& scenes, const char* name) {
    for (const auto& s : scenes.openScenes())
        if (s.name == name) return true;
    return false;
}

} // namespace

StartupClock::StartupClock() : m_startBootMs(ProcessStartMs()) {}

double StartupClock::SinceStartMs() const {
    return BootClockMs() - m_startBootMs;
}

void StartupClock::FrameBegins(const platform::SceneManager& scenes) {
    m_drawsLoading = IsOpen(scenes, LOADING_SCENE);
    m_drawsGame = IsOpen(scenes, INGAME_SCENE);
}

void StartupClock::FrameDrawn(double frameSeconds) {
    m_drawn = {true, m_drawsLoading, m_drawsGame, frameSeconds};
}

void StartupClock::FramePresented() {
    // A present with no newly drawn frame behind it must not stamp anything.
    if (!m_drawn.pending) return;
    m_drawn.pending = false;
    const double now = SinceStartMs();
    if (m_firstMs < 0) m_firstMs = now;
    if (m_loadingMs < 0 && m_drawn.loading) m_loadingMs = now;
    if (m_gameMs < 0 && m_drawn.game) m_gameMs = now;
    // The game's first frame counts too, since its difference is 0. The value kept is work time,
    // not the gap between presents.
    if (m_gameMs >= 0 && now - m_gameMs < 1000) m_gameFirstSecond.push_back(m_drawn.seconds * 1e3);
}

void StartupClock::Print(std::FILE* out) const {
    std::vector<double> ms = m_gameFirstSecond;
    std::sort(ms.begin(), ms.end());
    // With an even count this takes the upper middle: of 4 frames, the third smallest.
    const double median = ms.empty() ? -1 : ms[ms.size() / 2];
    const double worst = ms.empty() ? -1 : ms.back();
    std::fprintf(
        out,
        "{\"startup\":{\"first_frame_ms\":%.1f,\"loading_ms\":%.1f,\"game_ms\":%.1f,\"game_first_second_frames\":%zu,"
        "\"game_median_frame_ms\":%.2f,\"game_max_frame_ms\":%.2f}}\n",
        m_firstMs, m_loadingMs, m_gameMs, ms.size(), median, worst);
    std::fflush(out);
}

} // namespace scenes
