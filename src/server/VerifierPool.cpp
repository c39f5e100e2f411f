/*
 * Worker threads loop over taking a pending run, playing it in a child process and storing the
 * verdict. The store holds the queue, while m_inFlight marks the runs this process is busy with,
 * so that two workers do not play one run together. m_lock guards the stop flag, the in-flight set
 * and the interruption counts, and it is released around store calls and playback.
 */
#include "server/VerifierPool.h"

#include <spdlog/spdlog.h>

#include "server/RunVerifier.h"
#include "server/storage/Periods.h"

namespace server {

VerifierPool::VerifierPool(Storage& store, std::string serverBinary, int workers, int timeoutSeconds,
                           std::function<int64_t()> nowMs)
    : m_store(store), m_binary(std::move(serverBinary)), m_timeoutSeconds(timeoutSeconds), m_nowMs(std::move(nowMs)) {
    for (int i = 0; i < std::max(1, workers); ++i) m_workers.emplace_back([this] { Work(); });
}

// join waits for a run that is being decided, so shutdown can take as long as a playback.
VerifierPool::~VerifierPool() {
    {
        std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& t : m_workers) t.join();
}

void VerifierPool::Wake() { m_wake.notify_one(); }

bool VerifierPool::Take(int64_t& id) {
    std::unique_lock lock(m_lock);
    while (!m_stopping) {
        // The store is the queue: the oldest pending run no other worker holds.
        lock.unlock();
        // Held runs are still pending in the store and come back in this list, so it asks for more
        // than there are workers: 2 workers read up to 6 runs, of which the other one can hold 1.
        const std::vector<int64_t> pending = m_store.TakeSubmissions(int64_t(m_workers.size()) * 2 + 2);
        lock.lock();
        for (int64_t p : pending)
            if (m_inFlight.insert(p).second) {
                id = p;
                return true;
            }
        // Woken by a new submission, or look again now and then (a run left by a failed write).
        m_wake.wait_for(lock, std::chrono::seconds(2));
    }
    return false;
}

void VerifierPool::Work() {
    int64_t id = 0;
    while (Take(id)) {
        Decide(id);
        // The id is given up only after Decide has dealt with the run; earlier, another worker
        // could read it as pending and play it too.
        std::lock_guard lock(m_lock);
        m_inFlight.erase(id);
    }
}

void VerifierPool::Decide(int64_t id) {
    const auto sub = m_store.LoadSubmission(id, true);
    if (!sub) return;
    RunVerdict verdict = VerifyRunInChild(m_binary, sub->replay, {sub->score, sub->size, sub->level, sub->gameVersion},
                                          m_timeoutSeconds);
    if (verdict.interrupted) {
        int times = 0;
        {
            // The count lives in memory and starts again at zero with the process. With a limit of
            // 3, the first two interruptions requeue the run and the third goes on to a stored
            // verdict.
            std::lock_guard lock(m_lock);
            times = ++m_interrupted[id];
        }
        // A run whose player is stopped every time (the OOM killer, say) is refused in the end rather
        // than looping.
        if (times < MAX_INTERRUPTIONS) {
            spdlog::warn("submission {}: {}; back to the queue", id, verdict.reason);
            m_store.ReleaseSubmission(id);
            return;
        }
        verdict.reason = fmt::format("{} {} times", verdict.reason, times);
    }
    {
        std::lock_guard lock(m_lock);
        m_interrupted.erase(id);
    }
    // A verified run offers six bests, two boards times three periods, while a refused one offers
    // none. The buckets come from the time of receipt, so a run sent before midnight and verified
    // after it counts for the earlier day.
    std::vector<BestUpdate> bests;
    if (verdict.verified)
        for (Period p : PERIODS) {
            bests.push_back({KeyAt(Board::Score, p, sub->receivedMs), sub->score});
            bests.push_back({KeyAt(Board::Size, p, sub->receivedMs), sub->size});
        }
    const auto state = verdict.verified ? SubmissionState::Verified : SubmissionState::Refused;
    if (!m_store.FinishSubmission(id, state, verdict.reason, m_nowMs(), bests))
        spdlog::error("submission {}: the verdict could not be stored; it stays pending", id);
    else
        spdlog::info("submission {} of {}: {}{}{}", id, sub->accountId, verdict.verified ? "verified" : "refused",
                     verdict.reason.empty() ? "" : ": ", verdict.reason);
}

} // namespace server
