// Verifies pending submissions off the request path: a fixed number of workers, each playing one
// replay at a time in a child process. The backlog is the store's pending list, so it is bounded by
// the disk rather than by memory, and survives a restart: the workers take the oldest pending runs first.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/storage/Storage.h"

namespace server {

class VerifierPool {
public:
    VerifierPool(Storage& store, std::string serverBinary, int workers, int timeoutSeconds,
                 std::function<int64_t()> nowMs);
    ~VerifierPool(); // finishes the replays being played, leaves the rest pending
    // A submission was stored: wake a worker.
    void Wake();

    static constexpr int MAX_INTERRUPTIONS = 3;

private:
    void Work();
    bool Take(int64_t& id);
    void Decide(int64_t id);

    Storage& m_store;
    std::string m_binary;
    int m_timeoutSeconds;
    std::function<int64_t()> m_nowMs;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::set<int64_t> m_inFlight;
    std::map<int64_t, int> m_interrupted; // runs whose verifier was stopped from outside, and how often
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

} // namespace server
