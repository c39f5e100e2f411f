/*
 * Gives the default regular and bold fonts an ordered list of CJK fallback fonts for a language
 * code. ApplyFontStack has Chain build one list per weight, from font files that exist on disk.
 */
#include "ui/FontStack.h"

#include <array>
#include <vector>

#include "platform/storage/Files.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Font.h"

namespace Zuv {

namespace {
constexpr const char* SYSTEM_CJK_REGULAR = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* SYSTEM_CJK_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

platform::FontPtr LoadIfPresent(const std::string& path, int face = 0) {
    return platform::Files::Exists(path) ? platform::Font::Load(path, face) : nullptr;
}

// Any code other than "Kor" or "Zho" gets the JP, SC, KR order. "Kor" in regular weight gives the
// KR, JP and SC subsets, then face 1 of the system collection. Missing files are skipped, so the
// chain can be shorter or empty.
std::vector<platform::FontPtr> Chain(std::string_view code, bool bold) {
    // Faces of the system collection: 0 JP, 1 KR, 2 SC.
    std::array<std::pair<const char*, int>, 3> order{{{"JP", 0}, {"SC", 2}, {"KR", 1}}};
    if (code == "Kor") order = {{{"KR", 1}, {"JP", 0}, {"SC", 2}}};
    if (code == "Zho") order = {{{"SC", 2}, {"JP", 0}, {"KR", 1}}};
    std::vector<platform::FontPtr> chain;
    for (const auto& [face, index] : order)
        if (auto f = LoadIfPresent(platform::Resources::FullPath(CjkSubsetResource(face, bold)))) chain.push_back(f);
    // order[0] is the preferred face, so the system font draws shared characters in the same
    // regional style as the first subset.
    if (auto f = LoadIfPresent(bold ? SYSTEM_CJK_BOLD : SYSTEM_CJK_REGULAR, order[0].second)) chain.push_back(f);
    return chain;
}
} // namespace

std::string CjkSubsetResource(std::string_view face, bool bold) {
    return "Fonts/NotoSansCJK" + std::string(face) + (bold ? "-Bold" : "-Regular") + "-subset.otf";
}

void ApplyFontStack(std::string_view code) {
    if (auto f = platform::Font::Default()) f->SetFallbacks(Chain(code, false));
    if (auto f = platform::Font::DefaultBold()) f->SetFallbacks(Chain(code, true));
}

} // namespace Zuv
