#include "scenes/RunLoop.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "gameplay/AutoPilot.h"
#include "gameplay/SDLevelManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "services/ZuvAdsHandler.h"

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
        pilot = std::make_unique<Snake::AutoPilot>(options.badPilot ? Snake::AutoPilot::Skill::Bad
                                                                    : Snake::AutoPilot::Skill::Good,
                                                   options.seed ? options.seed : 7u);
    long finished = 0;
    // A run's line is printed when its scene ends, so it can say how many interstitials the run showed
    // (they come after the result: on the lose panel, or on the way to the next level).
    std::optional<Snake::RunReport> unprinted;
    int unprintedScene = -1;
    int adsBefore = Zuv::ZuvAdsHandler::s_interstitialsShown;
    auto print = [&] {
        if (!unprinted) return;
        const Snake::RunReport& r = *unprinted;
        const int ads = Zuv::ZuvAdsHandler::s_interstitialsShown - adsBefore;
        adsBefore = Zuv::ZuvAdsHandler::s_interstitialsShown;
        std::printf("{\"run\":%ld,\"level\":%d,\"result\":\"%s\",\"score\":%d,\"percent\":%d,\"size\":%d,"
                    "\"frames\":%d,\"ads\":%d}\n",
                    finished, r.level, r.won ? "won" : "lost", r.score, r.percent, r.size, r.frames, ads);
        std::fflush(stdout);
        unprinted.reset();
    };
    SDLevelManager::s_onRunFinished = [&](const Snake::RunReport& r) {
        print();
        ++finished;
        unprinted = r;
        unprintedScene = platform::Engine::Current().scenes().activeHandle();
    };
    // After the last run, its timeline plays on until the scene reloads (or ten seconds pass).
    int lastScene = -1;
    long afterLast = 0;
    for (long f = 0; options.frames < 0 || f < options.frames; ++f) {
        if (pilot) pilot->Update(*pilotInput, platform::Screen::width(), platform::Screen::height());
        if (!step()) break;
        if (unprinted && platform::Engine::Current().scenes().activeHandle() != unprintedScene) print();
        if (options.runs > 0 && finished >= options.runs) {
            const int scene = platform::Engine::Current().scenes().activeHandle();
            if (lastScene < 0) lastScene = scene;
            if (scene != lastScene || ++afterLast > 600) break;
        }
    }
    print();
    SDLevelManager::s_onRunFinished = nullptr;
    return 0;
}

} // namespace scenes
