// The window host: a resizable portrait SDL window with an OpenGL 3.3 core context. Feeds SDL events to
// the input, reports size changes, pauses the game while the window is hidden or minimised, quits on
// close, and paces frames to the target frame rate (vsync when it works, sleeping otherwise). A window
// of another shape than the game (resized, full screen) shows the game letterboxed: the game's screen is
// the rectangle Letterbox::Fit gives, for the renderer, the pointer and the UI alike.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/input/InputGate.h"
#include "platform/input/SdlInput.h"
#include "platform/input/SteeringInput.h"
#include "platform/render/Letterbox.h"

struct SDL_Window;
struct _SDL_GameController;

namespace platform {

struct SdlHostConfig {
    int width = 540;
    int height = 960;
    std::string title = "Vorlix";
    bool vsync = true;
    bool hidden = false;  // no visible window (tests, benchmarks)
    bool pace = true;     // sleep to the target frame rate
    bool waitWhilePaused = true; // a paused step waits for events (not where the caller owns the frames)
    float fixedDelta = 0; // > 0: every frame advances by this instead of the wall clock (screenshots)
    float aspect = Letterbox::PORTRAIT_ASPECT; // the game's width over height, bars around; 0: fill
};

class SdlHost {
public:
    // Throws std::runtime_error when SDL video, the window or the GL context cannot be made.
    SdlHost(Engine& engine, SdlHostConfig config = {});
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Processes events, runs one engine frame and presents it. False once the window was closed.
    bool Step();
    // Called after the frame is drawn and before it is presented (screen captures read it here).
    void SetBeforePresent(std::function<void()> fn) { m_beforePresent = std::move(fn); }
    // Called right after a frame reached the screen.
    void SetAfterPresent(std::function<void()> fn) { m_afterPresent = std::move(fn); }
    void RequestQuit() { m_quit = true; }
    // The next frame advances by exactly this (a replay's recorded delta) instead of the clock.
    void SetNextDelta(float seconds) { m_nextDelta = seconds; }
    bool quitRequested() const { return m_quit; }
    bool paused() const { return m_paused; }
    bool vsyncActive() const { return m_vsync; }
    // Seconds the last step was busy (events, the frame, its present, which waits for the rasteriser),
    // sleeping excluded: what the frame cost as presented.
    double lastFrameWorkSeconds() const { return m_lastWork; }
    // When the last frame reached the screen (seconds on a steady clock), and the input-to-present
    // sample that present completed in milliseconds (-1: none).
    double lastPresentSeconds() const { return m_lastPresent; }
    double lastInputLatencyMs() const { return m_lastLatencyMs; }
    int pixelWidth() const { return m_pixelW; } // the drawable, bars included
    int pixelHeight() const { return m_pixelH; }
    const PixelRect& gameRect() const { return m_gameRect; } // the game's screen in the drawable
    void SetWindowSize(int width, int height);
    // F11 and Alt+Enter: the desktop's full screen and back.
    void ToggleFullscreen();
    bool fullscreen() const;

    SdlInput& input() { return m_input; }
    SteeringInput& steering() { return m_steering; }
    Engine& engine() { return m_engine; }
    const std::string& glRenderer() const { return m_glRenderer; }

private:
    void HandlePadEvent(uint32_t type, int which);
    void HandleWindowEvent(int windowEvent);
    void RefreshSize();
    void PushPresentArea();
    void SetPaused(bool paused);
    void Present();
    double Seconds() const;

    Engine& m_engine;
    SdlHostConfig m_config;
    SdlInput m_input;
    SteeringInput m_steering{m_input}; // keys and pad steer through the same pointer
    InputGate m_gate{m_steering};      // what the engine samples: the pause card may hold presses back
    SDL_Window* m_window = nullptr;
    _SDL_GameController* m_pad = nullptr; // first connected gamepad, rumbles on vibration
    bool m_padsReady = false;
    void* m_context = nullptr;
    std::function<void()> m_beforePresent, m_afterPresent;
    std::string m_glRenderer;
    uint64_t m_lastCounter = 0;
    double m_lastWork = 0, m_lastPresent = 0, m_lastLatencyMs = -1;
    float m_nextDelta = -1;
    int m_pixelW = 0, m_pixelH = 0;
    PixelRect m_gameRect;
    bool m_quit = false, m_paused = false, m_vsync = false;
};

} // namespace platform
