/*
 * Converts between UTF-8 and UTF-16 and compares UTF-8 names without regard to case. FromUtf8 and
 * the slower path of EqualsIgnoreCase share DecodeNext, so malformed bytes are treated alike in
 * both; ToUpper supplies the folding for comparisons. No state is kept between calls, and bad
 * input turns into U+FFFD instead of an error.
 */
#include "foundation/Utf16.h"

#include <cstdint>

namespace Zuv {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Decodes one code point at `pos` and moves past it; a bad byte yields U+FFFD and moves one byte.
char32_t DecodeNext(std::string_view s, size_t& pos) {
    // pos must be below s.size(). Each path moves pos by at least one byte, which is what ends the
    // callers' loops.
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++pos;
        return REPLACEMENT;
    }
    if (pos + static_cast<size_t>(len) > s.size()) {
        ++pos;
        return REPLACEMENT;
    }
    for (int i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + static_cast<size_t>(i)]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return REPLACEMENT;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // min rejects overlong forms: C1 81 would decode to 0x41, below the two-byte minimum of 0x80,
    // so it yields U+FFFD twice, once per byte.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return REPLACEMENT;
    }
    pos += static_cast<size_t>(len);
    return cp;
}

bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

} // namespace

std::u16string Utf16::FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = DecodeNext(text, pos);
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper ten bits
            // 0x3D give D83D and lower ten 0x200 give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16::ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A high surrogate is joined only with a low one right after it; the next branch then
        // catches unpaired ones, which would otherwise be encoded as invalid three-byte UTF-8.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = REPLACEMENT;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

char16_t Utf16::ToUpper(char16_t c) {
    auto up = [](int v) { return static_cast<char16_t>(v); };
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? up(c - 32) : c;
    if (c == 0xB5) return 0x39C;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return up(c - 0x20);
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x131) return u'I';
        if (c == 0x17F) return u'S';
        const bool oddUpperRange = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // In these two stretches the capitals sit on odd code units, so 0x13A maps to 0x139; the
        // last line of this block handles pairs with the capital on the even one, as 0x101 to
        // 0x100.
        if (oddUpperRange) return (c % 2 == 0) ? up(c - 1) : c;
        if (c == 0x138) return c;
        return (c % 2 == 1) ? up(c - 1) : c;
    }
    if (c >= 0x386 && c <= 0x3CE) {
        // Final sigma folds to the same capital as the ordinary one at 0x3C3, so the two compare
        // equal; subtracting 0x20 would land on 0x3A2, which is not a letter.
        if (c == 0x3C2) return 0x3A3;
        if ((c >= 0x3B1 && c <= 0x3C1) || (c >= 0x3C3 && c <= 0x3CB)) return up(c - 0x20);
        if (c == 0x3AC) return 0x386;
        if (c >= 0x3AD && c <= 0x3AF) return up(c - 0x25);
        if (c == 0x3CC) return 0x38C;
        if (c >= 0x3CD) return up(c - 0x3F);
        return c;
    }
    if (c >= 0x430 && c <= 0x44F) return up(c - 0x20);
    if (c >= 0x450 && c <= 0x45F) return up(c - 0x50);
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return (c % 2 == 1) ? up(c - 1) : c;
    // Here lower case is even, the reverse of the ranges above: 0x4C2 maps to 0x4C1.
    if (c >= 0x4C1 && c <= 0x4CE) return (c % 2 == 0) ? up(c - 1) : c;
    if (c == 0x4CF) return 0x4C0;
    return c;
}

bool Utf16::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Byte lengths can settle the matter only when both sides are ASCII. Otherwise equal names may
    // differ in size: U+017F takes two bytes yet folds to the one-byte S.
    if (IsAscii(a) && IsAscii(b)) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (ToUpper(static_cast<char16_t>(a[i])) != ToUpper(static_cast<char16_t>(b[i]))) return false;
        return true;
    }
    // Code points above U+FFFF have no case here, so comparing code points equals comparing code units.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t ca = DecodeNext(a, i);
        char32_t cb = DecodeNext(b, j);
        if (ca < 0x10000) ca = ToUpper(static_cast<char16_t>(ca));
        if (cb < 0x10000) cb = ToUpper(static_cast<char16_t>(cb));
        if (ca != cb) return false;
    }
    // Both must be used up, or a name would equal its own prefix.
    return i == a.size() && j == b.size();
}

} // namespace Zuv
