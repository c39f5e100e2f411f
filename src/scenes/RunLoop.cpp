#include "scenes/RunLoop.h"

#include <cstdio>
#include <memory>

#include "gameplay/AutoPilot.h"
#include "gameplay/SDLevelManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace scenes {

using Snake::SDLevelManager;

int RunLoop(platform::HeadlessHost& host, const RunLoopOptions& options) {
    return RunLoop(
        [&host] {
            host.Step();
            return true;
        },
        &host.input(), options);
}

int RunLoop(const std::function<bool()>& step, platform::ScriptedInput* pilotInput,
            const RunLoopOptions& options) {
    std::unique_ptr<Snake::AutoPilot> pilot;
    if (options.autoplay && pilotInput)
        pilot = std::make_unique<Snake::AutoPilot>(
            options.badPilot ? Snake::AutoPilot::Skill::Bad : Snake::AutoPilot::Skill::Good,
            options.seed ? options.seed : 7u,
            options.pilotKeys ? Snake::AutoPilot::Controls::Keys : Snake::AutoPilot::Controls::Pointer);
    long finished = 0;
    SDLevelManager::s_onRunFinished = [&finished](const Snake::RunReport& r) {
        ++finished;
        std::printf("{\"run\":%ld,\"level\":%d,\"result\":\"%s\",\"score\":%d,\"percent\":%d,\"size\":%d,"
                    "\"frames\":%d}\n",
                    finished, r.level, r.won ? "won" : "lost", r.score, r.percent, r.size, r.frames);
        std::fflush(stdout);
    };
    // After the last run, its timeline plays on until the scene reloads (or ten seconds pass).
    int lastScene = -1;
    long afterLast = 0;
    for (long f = 0; options.frames < 0 || f < options.frames; ++f) {
        if (pilot) pilot->Update(*pilotInput, platform::Screen::width(), platform::Screen::height());
        if (!step()) break;
        if (options.runs > 0 && finished >= options.runs) {
            const int scene = platform::Engine::Current().scenes().activeHandle();
            if (lastScene < 0) lastScene = scene;
            if (scene != lastScene || ++afterLast > 600) break;
        }
    }
    SDLevelManager::s_onRunFinished = nullptr;
    return 0;
}

} // namespace scenes
