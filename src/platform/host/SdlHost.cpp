/*
 * Opens an SDL window with its GL context and turns each Step into one frame: the event queue is
 * emptied, the engine ticks, the result is swapped to the screen and what is left of the frame
 * period is slept away. Event handlers set m_quit and m_paused, which Step acts on once the queue
 * is empty. RefreshSize hands one measured size to the pointer, the screen and the renderer. The
 * engine must outlive the host, whose destructor still talks to it.
 */
#include "platform/host/SdlHost.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/input/InputLatency.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenEvents.h"
#include "platform/render/gl/GLApi.h"

namespace platform {

// A constructor that throws gets no destructor call, so each failure below undoes the earlier
// steps by hand.
SdlHost::SdlHost(Engine& engine, SdlHostConfig config) : m_engine(engine), m_config(std::move(config)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("SDL video: ") + SDL_GetError());
    // SDL chooses the window's pixel format from these attributes, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, gl_api::MAJOR);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gl_api::MINOR);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gl_api::ES ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= m_config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    m_window = SDL_CreateWindow(m_config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                m_config.width, m_config.height, flags);
    if (!m_window) {
        // Copied before the cleanup, whose own SDL calls could replace the error text.
        std::string err = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("window: " + err);
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        std::string err = SDL_GetError();
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(std::string(gl_api::NAME) + " context: " + err);
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    // True only when vsync was asked for and the driver accepted it. When it was not asked for,
    // the interval is set to 0 outright, as the driver's default may be to wait.
    m_vsync = m_config.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!m_config.vsync) SDL_GL_SetSwapInterval(0);
    if (const GLubyte* r = glGetString(GL_RENDERER)) m_glRenderer = reinterpret_cast<const char*>(r);
    Log::Info(Str("Window ", m_config.width, "x", m_config.height, " on ", m_glRenderer,
                  m_vsync ? " (vsync)" : " (timer pacing)"));

    // The engine now points at a member of this object, which the destructor has to take back.
    m_engine.SetInputSource(&m_gate);
    Device::Get().SetCanOpenExternally(true);
    // Gamepads are optional: without the subsystem, vibration stays a log line and a counter.
    m_padsReady = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    RefreshSize();
    // Keeps the time spent on the setup above out of the first frame's delta.
    m_lastCounter = SDL_GetPerformanceCounter();
}

SdlHost::~SdlHost() {
    // Another source may have been installed since; that one is left alone.
    if (m_engine.inputSource() == &m_gate) m_engine.SetInputSource(nullptr);
    if (m_pad) {
        // The rumble callback holds the raw pad pointer, so it must go before the pad is closed.
        Device::Get().SetRumble({});
        SDL_GameControllerClose(m_pad);
    }
    if (m_padsReady) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (m_context) {
        SDL_GL_DeleteContext(m_context);
    }
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlHost::SetWindowSize(int width, int height) {
    SDL_SetWindowSize(m_window, width, height);
    // Applies the new size now rather than when a later Step reads the resize event.
    RefreshSize();
}

void SdlHost::RefreshSize() {
    int ww = 0, wh = 0;
    // Window units and drawable pixels differ on a high-DPI screen: a 540x960 window at scale 2
    // has 1080x1920 pixels. The input is given both.
    SDL_GetWindowSize(m_window, &ww, &wh);
    SDL_GL_GetDrawableSize(m_window, &m_pixelW, &m_pixelH);
    // A drawable without area leaves the last game rectangle and screen size in place.
    if (m_pixelW <= 0 || m_pixelH <= 0) return;
    // The one place the game's rectangle is worked out: the pointer, the screen size (UI scale, camera
    // aspect, captures) and the renderer's present all follow it.
    m_gameRect = Letterbox::Fit(m_pixelW, m_pixelH, m_config.aspect);
    m_input.SetWindowSize(ww, wh, m_pixelW, m_pixelH, m_gameRect);
    ScreenEvents::NotifyResize(m_gameRect.width, m_gameRect.height);
    PushPresentArea();
}

void SdlHost::PushPresentArea() {
    // The renderer may be added after the window opened (it needs the context): tell it every frame.
    if (Renderer* r = m_engine.GetSystem<Renderer>()) r->SetPresentArea(m_pixelW, m_pixelH, m_gameRect);
}

void SdlHost::ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warning(Str("Full screen: ", SDL_GetError()));
    RefreshSize();
}

bool SdlHost::fullscreen() const {
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlHost::SetPaused(bool paused) {
    // Minimising can bring both a hidden and a minimised event; the engine is told once per real
    // change.
    if (paused == m_paused) return;
    m_paused = paused;
    m_engine.SendApplicationPause(paused);
}

void SdlHost::HandleWindowEvent(int windowEvent) {
    switch (windowEvent) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
        RefreshSize();
        break;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
        SetPaused(true);
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        SetPaused(false);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Losing the focus does not pause: frames go on and only the input is told.
        m_input.SetFocused(false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        m_input.SetFocused(true);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        m_quit = true;
        break;
    default:
        break;
    }
}

void SdlHost::HandlePadEvent(uint32_t type, int which) {
    // For an added pad `which` is a device index, for a removed one an instance ID, hence the
    // different check below. While one pad is open, further ones are ignored.
    if (type == SDL_CONTROLLERDEVICEADDED && !m_pad && m_padsReady) {
        m_pad = SDL_GameControllerOpen(which);
        if (!m_pad) return;
        SDL_GameController* pad = m_pad;
        // Both motors at 0xC000 of 0xFFFF, about 75% strength, for 250 ms.
        Device::Get().SetRumble([pad] { SDL_GameControllerRumble(pad, 0xC000, 0xC000, 250); });
    } else if (type == SDL_CONTROLLERDEVICEREMOVED && m_pad &&
               SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_pad)) == which) {
        Device::Get().SetRumble({});
        SDL_GameControllerClose(m_pad);
        m_pad = nullptr;
    }
}

void SdlHost::Present() {
    SDL_GL_SwapWindow(m_window);
    // Stamped after the swap returns, and before the callback, which can therefore read this
    // frame's present time and latency.
    m_lastPresent = Seconds();
    m_lastLatencyMs = m_engine.State<InputLatency>().Presented(m_lastPresent);
    if (m_afterPresent) m_afterPresent();
}

double SdlHost::Seconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

namespace {

// The events whose arrival starts an input-to-present sample.
bool IsPlayerInput(uint32_t type) {
    // Mouse and finger releases count, key and pad button releases do not.
    return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP ||
           type == SDL_FINGERDOWN || type == SDL_FINGERMOTION || type == SDL_FINGERUP || type == SDL_KEYDOWN ||
           type == SDL_CONTROLLERAXISMOTION || type == SDL_CONTROLLERBUTTONDOWN;
}

} // namespace

bool SdlHost::Step() {
    const uint64_t freq = SDL_GetPerformanceFrequency();
    // Taken before the events are read, so both the measured work and the pacing below include
    // handling them.
    const uint64_t start = SDL_GetPerformanceCounter();
    // Input that came in during the pacing sleep arrived when its event did, not when it is read.
    const double polled = Seconds();
    const uint32_t ticks = SDL_GetTicks();
    double arrival = polled;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The oldest input wins: an event stamped 1000 and read at tick 1012 puts the arrival
        // 0.012 s before `polled`. One stamped after `ticks` came in during this loop; it is
        // skipped because the unsigned subtraction would wrap.
        if (IsPlayerInput(e.type) && e.common.timestamp <= ticks)
            arrival = std::min(arrival, polled - static_cast<double>(ticks - e.common.timestamp) / 1000.0);
        if (e.type == SDL_QUIT)
            m_quit = true;
        else if (e.type == SDL_WINDOWEVENT)
            HandleWindowEvent(e.window.event);
        else if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED)
            HandlePadEvent(e.type, e.cdevice.which);
        else if (e.type == SDL_KEYDOWN && !e.key.repeat &&
                 (e.key.keysym.sym == SDLK_F11 ||
                  (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0)))
            ToggleFullscreen(); // the game never sees these (Alt+Enter is no Enter)
        else
            m_input.HandleEvent(e);
    }
    if (m_quit) {
        // m_quit is never cleared, so a further Step lands here again; the check avoids announcing
        // the quit twice.
        if (!m_engine.quitting()) m_engine.SendApplicationQuit();
        return false;
    }
    if (m_paused) {
        // Nothing to show: wait for the window to come back without spinning.
        if (m_config.waitWhilePaused) SDL_WaitEventTimeout(nullptr, 100);
        // Without this the whole pause would count as one huge delta on the first frame back.
        m_lastCounter = SDL_GetPerformanceCounter();
        return true;
    }

    // Measured from the start of one step to the start of the next, so the pacing sleep is
    // included.
    float delta =
        m_config.fixedDelta > 0
            ? m_config.fixedDelta
            : static_cast<float>(static_cast<double>(start - m_lastCounter) / static_cast<double>(freq));
    m_lastCounter = start;
    // A delta set for this frame beats both the fixed one and the clock, and is used once. Zero is
    // a valid value, so -1 stands for none.
    if (m_nextDelta >= 0) delta = m_nextDelta;
    m_nextDelta = -1;
    PushPresentArea();
    InputLatency& latency = m_engine.State<InputLatency>();
    // The latency sample needs this order: FrameInput before the tick, FrameDrawn after it,
    // Presented after the swap.
    latency.FrameInput(arrival);
    m_engine.Tick(delta);
    latency.FrameDrawn();
    // Must run before the swap, after which the back buffer's contents are undefined.
    if (m_beforePresent) m_beforePresent();
    // On screen now, not a step later: the swap waits for the rasteriser, which is the frame's real
    // cost, and the time the main thread spends on the next frame is small next to it.
    Present();
    const uint64_t done = SDL_GetPerformanceCounter();
    m_lastWork = static_cast<double>(done - start) / static_cast<double>(freq);

    if (m_config.pace) {
        // Vsync may be granted and still not wait (Xvfb): the timer is the backstop.
        const int fps = Time().targetFrameRate > 0 ? Time().targetFrameRate : 60;
        // At 60 fps the period is 16.7 ms, so a step that took 10 ms sleeps about 6.7 ms. If a
        // vsync wait already used up the period, there is no sleep.
        const double period = 1.0 / fps;
        const double elapsed =
            static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(freq);
        if (elapsed < period) std::this_thread::sleep_for(std::chrono::duration<double>(period - elapsed));
    }
    // A quit requested during the tick or by a callback shows here, without waiting for another
    // step.
    return !m_quit;
}

} // namespace platform
