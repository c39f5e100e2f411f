#include "platform/render/UIDrawList.h"

#include <algorithm>

namespace platform {

namespace {
std::vector<UIDrawSource*>& Sources() {
    static std::vector<UIDrawSource*> sources;
    return sources;
}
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
