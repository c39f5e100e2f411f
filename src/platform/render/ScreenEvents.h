// Tells listeners when the window's drawable size changes (the host calls NotifyResize), so camera fitters
// and canvas scalers can react at once instead of polling.
#pragma once
#include <functional>
#include <vector>

namespace platform {

class ScreenEvents {
public:
    using Listener = std::function<void(int width, int height)>;

    // Returns a token for Unsubscribe.
    static int Subscribe(Listener listener);
    static void Unsubscribe(int token);
    // Updates Screen's size on the current engine and calls every listener when the size changed.
    static void NotifyResize(int width, int height);
    static int listenerCount();

private:
    struct Entry {
        int token;
        Listener fn;
    };
    struct Listeners { // one list per engine
        std::vector<Entry> entries;
        int nextToken = 1;
    };
    static Listeners& Current();
    static std::vector<Entry>& Entries() { return Current().entries; }
};

} // namespace platform
