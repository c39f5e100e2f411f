// What the engine's sources share: the routine scheduler's wait lists.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"

namespace platform {

struct Wait {
    std::coroutine_handle<> handle;
    RoutineRecord* record;
    float wakeAt; // Seconds / SecondsRealtime
    int frame;    // frame it was registered in: frame waits never resume in that same frame
    std::function<bool()> pred;
};

struct Engine::Routines {
    std::vector<std::shared_ptr<RoutineRecord>> records;
    std::vector<Wait> nextFrame, seconds, realtime, endOfFrame, fixedStep, until;
    std::vector<Wait> scratch;
    unsigned nextId = 1;

    std::vector<Wait>& ListFor(WaitKind k) {
        switch (k) {
        case WaitKind::NextFrame:
            return nextFrame;
        case WaitKind::Seconds:
            return seconds;
        case WaitKind::SecondsRealtime:
            return realtime;
        case WaitKind::EndOfFrame:
            return endOfFrame;
        case WaitKind::FixedStep:
            return fixedStep;
        case WaitKind::Until:
            return until;
        }
        return nextFrame;
    }

    // Resumes the due waits of one list; waits registered while resuming go to the fresh list.
    template <class Due> void Resume(std::vector<Wait>& list, Due due) {
        if (list.empty()) return;
        scratch.clear();
        scratch.swap(list);
        for (size_t i = 0; i < scratch.size(); ++i) {
            Wait& w = scratch[i];
            if (!w.record->alive) continue;
            if (due(w))
                w.handle.resume();
            else
                list.push_back(std::move(w));
        }
        scratch.clear();
    }
};

} // namespace platform
