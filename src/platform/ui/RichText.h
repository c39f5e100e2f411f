// Splits label text into styled characters: <size=N%>, <size=N>, <color=#RRGGBB[AA]>, <b>, their closing
// tags, and <sprite=N> icons. Anything that is not a well-formed tag stays visible as text.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

struct RichChar {
    uint32_t codepoint = 0; // 0 for an inline sprite
    int sprite = -1;        // icon index for <sprite=N>
    float sizeScale = 1;    // relative to the label's font size
    Color color;
    bool bold = false;
};

class RichText {
public:
    // `out` is cleared and reused. With `rich` false every byte is plain text.
    static void Parse(std::string_view text, bool rich, Color baseColor, float baseSize, std::vector<RichChar>& out);
    // Next UTF-8 code point at `i` (advanced); malformed bytes read as U+FFFD.
    static uint32_t DecodeUtf8(std::string_view s, size_t& i);
    // Text with the tags taken out (what a player reads).
    static std::string StripTags(std::string_view text);
};

} // namespace platform
