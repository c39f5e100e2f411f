/*
 * Listeners live in the current engine's state. NotifyResize stores the new size first and then
 * calls them in subscription order, so they can already read it from Screen.
 */
#include "platform/render/ScreenEvents.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace platform {

ScreenEvents::Listeners& ScreenEvents::Current() {
    return Engine::Current().State<Listeners>();
}

int ScreenEvents::Subscribe(Listener listener) {
    Listeners& l = Current();
    l.entries.push_back({l.nextToken, std::move(listener)});
    // Tokens count up and are not reused within an engine, so an old token cannot remove a later
    // listener.
    return l.nextToken++;
}

void ScreenEvents::Unsubscribe(int token) {
    auto& e = Entries();
    for (size_t i = 0; i < e.size(); ++i)
        if (e[i].token == token) {
            e.erase(e.begin() + static_cast<long>(i));
            return;
        }
}

int ScreenEvents::listenerCount() { return static_cast<int>(Entries().size()); }

void ScreenEvents::NotifyResize(int width, int height) {
    if (width <= 0 || height <= 0) return; // minimised windows report 0: keep the last real size
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return; // nothing listens outside an engine
    InputState& s = engine->input();
    if (s.screenWidth == width && s.screenHeight == height) return;
    Screen::SetSize(width, height);
    // Listeners may unsubscribe while being called: walk a copy of the tokens.
    std::vector<int> tokens;
    tokens.reserve(Entries().size());
    for (auto& e : Entries()) tokens.push_back(e.token);
    // Each token is looked up afresh: a listener removed during the round is skipped, and one
    // added waits for the next resize.
    for (int t : tokens)
        for (auto& e : Entries())
            if (e.token == t) {
                // The call may erase or move its own entry, so a copy runs, and the break leaves
                // the loop before its iterators are used again.
                Listener fn = e.fn;
                fn(width, height);
                break;
            }
}

} // namespace platform
