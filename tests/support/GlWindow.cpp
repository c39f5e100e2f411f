/*
 * Opens a hidden window and adds a GL renderer to the engine, turning an exception on the way into
 * a null result with a reason.
 */
#include "support/GlWindow.h"

#include <stdexcept>

#include "platform/render/gl/GLRenderBackend.h"

namespace testsupport {

platform::Renderer* OpenGlWindow(platform::Engine& engine, int width, int height,
                                 std::unique_ptr<platform::SdlHost>& host, std::string& why) {
    platform::SdlHostConfig cfg;
    cfg.width = width;
    cfg.height = height;
    cfg.hidden = true;
    cfg.vsync = false;
    cfg.pace = false;
    cfg.fixedDelta = 1.f / 60.f;
    try {
        host = std::make_unique<platform::SdlHost>(engine, cfg);
        return engine.AddSystem(
            std::make_unique<platform::Renderer>(std::make_unique<platform::GLRenderBackend>()));
    } catch (const std::exception& e) {
        // The exception may come after the window was made, so the host is emptied for the caller.
        host.reset();
        why = e.what();
        return nullptr;
    }
}

} // namespace testsupport
