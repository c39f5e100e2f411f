// The routine scheduler: starting, stopping and sweeping routines, and their waits.
#include "platform/core/Engine_internal.h"

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"

namespace platform {

void ScheduleWait(WaitKind kind, std::coroutine_handle<> h, RoutineRecord* record, float seconds,
                  std::function<bool()> pred) {
    Engine::Current().ScheduleWait(kind, h, record, seconds, std::move(pred));
}

// ---- routines ---------------------------------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine, bool isInvoke) {
    // An empty or refused routine yields an empty handle, whose IsRunning is false. A refused
    // routine's frame is freed by the Routine parameter's destructor.
    if (!routine.valid()) return {};
    if (!owner.isActiveAndEnabled()) {
        Log::Warning(Str("Routine not started: '", owner.name(), "' is inactive or disabled"));
        return {};
    }
    auto rec = std::make_shared<RoutineRecord>();
    rec->owner = &owner;
    rec->isInvoke = isInvoke;
    rec->id = m_routines->nextId++;
    auto h = routine.Release();
    // Waits find their record through the promise, so it must be set before the first resume.
    h.promise().record = rec.get();
    rec->top = h;
    // Listed before it runs, so a StopRoutines call made from inside the first stretch already
    // finds it.
    m_routines->records.push_back(rec);
    h.resume(); // runs synchronously up to its first wait
    return RoutineHandle{rec};
}

// With (true, false) everything stops, with (false, false) ordinary routines only, with (true,
// true) invokes only. Frames stay allocated until the sweep, so a running routine may stop itself.
void Engine::StopRoutines(Component& owner, bool invokesToo, bool onlyInvokes) {
    for (auto& r : m_routines->records) {
        if (r->owner != &owner || !r->alive) continue;
        if (r->isInvoke ? !invokesToo : onlyInvokes) continue;
        r->alive = false;
    }
}

bool Engine::HasInvokes(const Component& owner) const {
    for (auto& r : m_routines->records)
        if (r->owner == &owner && r->isInvoke && r->alive && !r->done) return true;
    return false;
}

void Engine::ScheduleWait(WaitKind kind, std::coroutine_handle<> h, RoutineRecord* record, float seconds,
                          std::function<bool()> pred) {
    // Matters to the two timed kinds: at time 12 a wait of 0.5 wakes at 12.5. Other kinds store it
    // too.
    float wake = kind == WaitKind::SecondsRealtime ? m_clock.unscaledTime + seconds : m_clock.time + seconds;
    m_routines->ListFor(kind).push_back(Wait{h, record, wake, m_clock.frameCount, std::move(pred)});
}

void Engine::SweepRoutines() {
    auto& r = *m_routines;
    bool killed = false;
    for (auto& rec : r.records)
        if (!rec->alive && !rec->done) killed = true;
    // Waits hold raw record pointers, so those of killed routines must go before the records do. A
    // finished routine has no wait left, hence the pass is skipped when none was killed.
    if (killed) {
        auto dead = [](const Wait& w) { return !w.record->alive; };
        for (auto* l : {&r.nextFrame, &r.seconds, &r.realtime, &r.endOfFrame, &r.fixedStep, &r.until})
            l->erase(std::remove_if(l->begin(), l->end(), dead), l->end());
    }
    auto finished = [](const std::shared_ptr<RoutineRecord>& rec) {
        if (rec->alive && !rec->done) return false;
        // A RoutineHandle may outlive the sweep and share the record, so it is left reading as
        // stopped with no frame.
        rec->alive = false;
        // Destroying the outermost frame also destroys any routine it is awaiting, since the
        // Routine object lives in that frame.
        if (rec->top) rec->top.destroy();
        rec->top = {};
        return true;
    };
    r.records.erase(std::remove_if(r.records.begin(), r.records.end(), finished), r.records.end());
}

} // namespace platform
