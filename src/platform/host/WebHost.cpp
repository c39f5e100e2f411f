#include "platform/host/WebHost.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <exception>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"

namespace platform {

namespace {
// One flush at a time; a write during it asks for one more when it ends. While Module.vorlixFlushing
// is set a reload could lose the last write (the page's tests wait for it to clear).
EM_JS(void, vorlix_flush_storage, (), {
    if (Module.vorlixFlushing) {
        Module.vorlixFlushAgain = true;
        return;
    }
    Module.vorlixFlushing = true;
    const done = function(err) {
        if (err) console.error('vorlix: writing the save to IndexedDB failed: ' + err);
        if (Module.vorlixFlushAgain) {
            Module.vorlixFlushAgain = false;
            FS.syncfs(false, done);
            return;
        }
        Module.vorlixFlushing = false;
        Module.vorlixFlushed = (Module.vorlixFlushed || 0) + 1;
    };
    FS.syncfs(false, done);
});
} // namespace

WebHost::WebHost(Engine& engine, SdlHostConfig config)
    : m_window(engine, [&config] {
          // The browser paces the frames; a paused step must return at once.
          config.pace = false;
          config.vsync = false;
          config.waitWhilePaused = false;
          return config;
      }()) {
    m_flushedWrites = Files::WriteCount();
    emscripten_set_visibilitychange_callback(this, false, [](int type, const EmscriptenVisibilityChangeEvent* e,
                                                             void* self) -> EM_BOOL {
        return OnVisibility(type, e, self);
    });
}

WebHost::~WebHost() {
    emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
}

bool WebHost::OnVisibility(int, const void* event, void* self) {
    auto& host = *static_cast<WebHost*>(self);
    // The browser stops animation frames for a hidden tab: step now, so the window's hidden event (which
    // SDL has queued) pauses the game before the tab goes quiet, and keep what was written.
    if (static_cast<const EmscriptenVisibilityChangeEvent*>(event)->hidden) {
        host.m_window.Step();
        host.FlushStorage();
    }
    return false;
}

void WebHost::Run(std::function<bool()> frame, std::function<void()> done) {
    m_frame = std::move(frame);
    m_done = std::move(done);
    // 0: the browser's animation frame; no infinite loop here, main returns and the page keeps us.
    emscripten_set_main_loop_arg(&WebHost::Tick, this, 0, false);
}

void WebHost::Tick(void* self) {
    auto& host = *static_cast<WebHost*>(self);
    bool more = false;
    try {
        more = host.m_frame && host.m_frame();
    } catch (const std::exception& e) {
        // As an uncaught exception ends the desktop's program: say why, and stop the frames.
        std::fprintf(stderr, "vorlix: stopped: %s\n", e.what());
    }
    host.FlushStorage();
    if (more) return;
    emscripten_cancel_main_loop();
    host.m_frame = nullptr;
    if (auto done = std::move(host.m_done)) done();
    host.FlushStorage();
}

void WebHost::FlushStorage() {
    const uint64_t writes = Files::WriteCount();
    if (writes == m_flushedWrites) return;
    m_flushedWrites = writes;
    vorlix_flush_storage();
}

} // namespace platform
