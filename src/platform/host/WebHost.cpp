#include "platform/host/WebHost.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/device/Device.h"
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
    Module.vorlixFlushTries = 0;
    const done = function(err) {
        // A file that a thread renamed or removed during the pass fails it: the next pass sees the change.
        if (err && ++Module.vorlixFlushTries < 3) {
            FS.syncfs(false, done);
            return;
        }
        if (err) console.error('vorlix: writing the save to IndexedDB failed: ' + err);
        Module.vorlixFlushTries = 0;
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
// The browser's languages, most wanted first, comma-separated into `out` (empty when it names none).
EM_JS(void, vorlix_browser_languages, (char* out, int capacity), {
    let tags = navigator.languages;
    if (!tags || !tags.length) tags = navigator.language ? [navigator.language] : [];
    stringToUTF8(Array.from(tags).join(','), out, capacity);
});

std::vector<std::string> BrowserLanguages() {
    char buffer[512];
    vorlix_browser_languages(buffer, sizeof buffer);
    std::vector<std::string> tags;
    for (std::string_view list = buffer; !list.empty();) {
        const size_t comma = list.find(',');
        if (comma != 0) tags.emplace_back(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return tags;
}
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
    // The page speaks the browser's language, as the desktop speaks the locale's.
    Device::Get().SetPreferredLanguages(BrowserLanguages());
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
