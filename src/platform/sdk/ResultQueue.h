// Results of a desktop SDK stand-in, handed to the game by the frame loop on a later frame than the
// request, as a real client's callbacks would arrive. One queue per stand-in.
#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class ResultQueue {
public:
    ResultQueue();
    ~ResultQueue();
    ResultQueue(const ResultQueue&) = delete;
    ResultQueue& operator=(const ResultQueue&) = delete;

    // Queues a result for a frame after the current one and makes sure the current engine delivers it.
    void Post(std::function<void()> result);
    // Runs the results queued before the current frame. The frame loop calls it before Update; hosts
    // without an engine may call it themselves. Results posted by a callback wait for a later frame.
    void DeliverDue();
    size_t pending() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace platform
