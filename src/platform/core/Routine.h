// Timed routines as C++20 coroutines. A Routine is started by a component (StartCoroutine) and owned by
// it: stopping, disabling or destroying the component ends it. Inside, `co_await` one of the waits below,
// or another Routine (which runs to its end first).
#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace platform {

class Component;

// Shared by a started routine and every wait it registers: the scheduler skips waits of dead routines.
struct RoutineRecord {
    bool alive = true;
    bool done = false;
    bool isInvoke = false;
    Component* owner = nullptr;
    std::coroutine_handle<> top; // outermost frame; destroyed by the scheduler's sweep
    unsigned id = 0;
};

class Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation; // the routine awaiting this one, if any
        RoutineRecord* record = nullptr;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.continuation) return p.continuation;
                if (p.record) p.record->done = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); } // the frame loop never throws
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }
    Handle Release() { return std::exchange(m_handle, {}); }
    bool valid() const { return bool(m_handle); }

    // Awaiting a routine runs it inside the awaiting one's ownership.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> awaiting) noexcept {
        m_handle.promise().continuation = awaiting;
        m_handle.promise().record = awaiting.promise().record;
        return m_handle;
    }
    void await_resume() const noexcept {}

private:
    Handle m_handle;
};

// What a wait registers with the scheduler.
enum class WaitKind { NextFrame, Seconds, SecondsRealtime, EndOfFrame, FixedStep, Until };
void ScheduleWait(WaitKind kind, std::coroutine_handle<> h, RoutineRecord* record, float seconds,
                  std::function<bool()> pred);

template <WaitKind K>
struct BasicWait {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        ScheduleWait(K, h, h.promise().record, seconds, {});
    }
    void await_resume() const noexcept {}
};

inline BasicWait<WaitKind::NextFrame> NextFrame() { return {}; }
inline BasicWait<WaitKind::EndOfFrame> EndOfFrame() { return {}; }
inline BasicWait<WaitKind::FixedStep> WaitFixedStep() { return {}; }
inline BasicWait<WaitKind::Seconds> WaitSeconds(float s) { return {s}; }
inline BasicWait<WaitKind::SecondsRealtime> WaitSecondsRealtime(float s) { return {s}; }

struct WaitUntil {
    std::function<bool()> pred;
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const { return pred(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        ScheduleWait(WaitKind::Until, h, h.promise().record, 0, std::move(pred));
    }
    void await_resume() const noexcept {}
};

// Returned by StartCoroutine; stops that one routine.
struct RoutineHandle {
    std::shared_ptr<RoutineRecord> record;
    bool IsRunning() const { return record && record->alive && !record->done; }
};

} // namespace platform
