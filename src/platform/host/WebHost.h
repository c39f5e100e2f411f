// The browser host: the window host's SDL window is the page's canvas (WebGL2; it follows the page's size
// and device pixel ratio, bars around the portrait game), and the browser calls each frame from its
// animation frame instead of a loop of ours, so nothing ever blocks the page. A hidden tab pauses the game
// at once, as a hidden window does on the desktop. The persistent folder lives in IndexedDB (mounted and
// loaded by the page before the program starts) and is written back after each frame that changed it.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/host/SdlHost.h"

namespace platform {

class WebHost {
public:
    // Where the page mounts IndexedDB; the save and the preferences go there.
    static constexpr const char* PERSISTENT_DIR = "/data";

    // Throws as SdlHost does when the canvas gives no WebGL2 context.
    WebHost(Engine& engine, SdlHostConfig config);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    SdlHost& window() { return m_window; }

    // Hands the frames to the browser: `frame` runs once per animation frame until it returns false, then
    // `done` runs once and the frames stop. Returns at once; the program stays alive after main returns.
    void Run(std::function<bool()> frame, std::function<void()> done);
    // Writes the persistent folder back to IndexedDB when something was written since the last time.
    void FlushStorage();

private:
    static void Tick(void* self);
    static bool OnVisibility(int type, const void* event, void* self);

    SdlHost m_window;
    std::function<bool()> m_frame;
    std::function<void()> m_done;
    uint64_t m_flushedWrites = 0;
};

} // namespace platform
