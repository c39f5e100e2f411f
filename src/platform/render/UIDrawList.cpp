#include "platform/render/UIDrawList.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace platform {

namespace {
struct DrawSources {
    std::vector<UIDrawSource*> list;
};
// The engine's own: its canvas systems register when made and leave when it ends.
std::vector<UIDrawSource*>& Sources() { return Engine::Current().State<DrawSources>().list; }
} // namespace

void RegisterUIDrawSource(UIDrawSource* source) {
    auto& s = Sources();
    if (std::find(s.begin(), s.end(), source) == s.end()) s.push_back(source);
}

void UnregisterUIDrawSource(UIDrawSource* source) {
    auto& s = Sources();
    s.erase(std::remove(s.begin(), s.end(), source), s.end());
}

const std::vector<UIDrawSource*>& UIDrawSources() { return Sources(); }

} // namespace platform
