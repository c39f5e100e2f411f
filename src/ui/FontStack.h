// The fonts behind every label: DejaVu for Latin, Greek and Cyrillic, then the shipped CJK subsets
// (only the characters our tables use), then the system's full CJK fonts when installed (names from
// outside, such as leaderboard entries). The language shown picks which CJK face comes first, since
// Japanese, Korean and Chinese draw some shared characters differently.
#pragma once
#include <string>
#include <string_view>

namespace Zuv {

void ApplyFontStack(std::string_view languageCode);
// The shipped subset of one CJK face ("JP", "KR", "SC") and weight, as a resource path.
std::string CjkSubsetResource(std::string_view face, bool bold);

} // namespace Zuv
