// UTF-8 <-> UTF-16 conversion and code-unit comparisons: texts are kept as UTF-8, but names compare
// the way a UTF-16 string would (one code unit at a time, simple upper-case folding).
#pragma once
#include <string>
#include <string_view>

namespace Zuv {

class Utf16 {
public:
    // Malformed UTF-8 (stray continuation bytes, overlong forms, surrogates, truncated sequences)
    // becomes U+FFFD, one per bad byte, so any byte string converts.
    static std::u16string FromUtf8(std::string_view text);
    // Unpaired surrogates become U+FFFD.
    static std::string ToUtf8(std::u16string_view text);

    // Simple one-to-one upper-case mapping of one code unit (ASCII, Latin-1, Latin Extended-A,
    // Greek and Cyrillic); other code units map to themselves.
    static char16_t ToUpper(char16_t c);
    // Code-unit equality after ToUpper on both sides.
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
};

} // namespace Zuv
