// One value of each type, made on first use and destroyed newest first with its owner (an engine or a
// session), so a fresh owner starts from fresh values and two owners never share one.
#pragma once
#include <memory>
#include <vector>

namespace platform {

namespace detail {
template <class T> inline constexpr char stateKey = 0; // its address tells the types apart
} // namespace detail

class StateStore {
public:
    StateStore() = default;
    StateStore(const StateStore&) = delete;
    StateStore& operator=(const StateStore&) = delete;
    ~StateStore() { Clear(); }

    template <class T> T& Get() {
        for (Entry& e : m_entries)
            if (e.key == &detail::stateKey<T>) return *static_cast<T*>(e.value.get());
        T* made = new T(); // may reach for other state itself: made before the list grows
        m_entries.push_back({&detail::stateKey<T>, {made, [](void* p) { delete static_cast<T*>(p); }}});
        return *made;
    }
    // The value if one was made; nothing is made here.
    template <class T> T* Find() {
        for (Entry& e : m_entries)
            if (e.key == &detail::stateKey<T>) return static_cast<T*>(e.value.get());
        return nullptr;
    }
    // Newest first: later state may lean on earlier.
    void Clear() {
        while (!m_entries.empty())
            m_entries.pop_back();
    }

private:
    struct Entry {
        const void* key;
        std::unique_ptr<void, void (*)(void*)> value;
    };
    std::vector<Entry> m_entries;
};

} // namespace platform
