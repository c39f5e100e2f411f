#include "platform/sdk/ResultQueue.h"

#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/FrameStamp.h"
#include "platform/core/Time.h"

namespace platform {

struct ResultQueue::State {
    struct Result {
        int frame; // frame on which the request was made
        std::function<void()> deliver;
    };
    ResultQueue* owner = nullptr;
    std::vector<Result> waiting;
    std::vector<Result> due; // reused, so an idle frame allocates nothing
};

namespace {

// Delivers every live queue of this engine before Update.
class ResultQueuePump : public EngineSystem {
public:
    void Attach(std::weak_ptr<void> queue, ResultQueue* owner) {
        for (auto& q : m_queues)
            if (q.owner == owner && !q.state.expired()) return;
        m_queues.push_back({std::move(queue), owner});
    }
    void PreUpdate() override {
        for (size_t i = 0; i < m_queues.size();) {
            if (m_queues[i].state.expired()) {
                m_queues.erase(m_queues.begin() + static_cast<long>(i));
                continue;
            }
            // A callback may replace the stand-in (and end its queue); the index stays valid.
            m_queues[i].owner->DeliverDue();
            ++i;
        }
    }

private:
    struct Entry {
        std::weak_ptr<void> state; // expires with the queue
        ResultQueue* owner;
    };
    std::vector<Entry> m_queues;
};

} // namespace

ResultQueue::ResultQueue() : m_state(std::make_shared<State>()) {
    m_state->owner = this;
}

ResultQueue::~ResultQueue() = default;

void ResultQueue::Post(std::function<void()> result) {
    m_state->waiting.push_back({FrameStamp(), std::move(result)});
    // Tests make one engine per case: each engine gets its own pump, told about this queue.
    if (Engine* engine = Engine::CurrentOrNull()) {
        auto* pump = engine->GetSystem<ResultQueuePump>();
        if (!pump) pump = engine->AddSystem(std::make_unique<ResultQueuePump>());
        pump->Attach(m_state, this);
    }
}

void ResultQueue::DeliverDue() {
    std::shared_ptr<State> keep = m_state; // a callback may destroy this queue's owner
    State& q = *keep;
    if (q.waiting.empty()) return;
    const int frame = FrameStamp();
    q.due.clear();
    size_t kept = 0;
    for (size_t i = 0; i < q.waiting.size(); ++i) {
        auto& r = q.waiting[i];
        if (r.frame < frame) {
            q.due.push_back(std::move(r));
        } else {
            // Never onto itself: libc++ empties a std::function moved onto itself.
            if (kept != i) q.waiting[kept] = std::move(r);
            ++kept;
        }
    }
    q.waiting.resize(kept);
    for (size_t i = 0; i < q.due.size(); ++i) {
        auto deliver = std::move(q.due[i].deliver);
        deliver();
        if (keep.use_count() == 1) return; // the owner went away inside the callback
    }
    q.due.clear();
}

size_t ResultQueue::pending() const {
    return m_state->waiting.size();
}

} // namespace platform
