/*
 * Turns marked-up label text into a flat list of styled characters. Parse walks the text; at a '<'
 * it tries ApplyTag, which updates the open sizes, colours and bold depth in State or appends an
 * icon. Otherwise DecodeUtf8 reads one code point, which takes the style in force. StripTags runs
 * the same parser and encodes the result back to UTF-8, so both agree on what counts as a tag.
 */
#include "platform/ui/RichText.h"

#include <charconv>
#include <string>

namespace platform {

// `i` must be below s.size(). On a bad lead byte, a truncated sequence or a wrong continuation
// byte, `i` moves by just one, so decoding picks up again at the next byte.
uint32_t RichText::DecodeUtf8(std::string_view s, size_t& i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (n < 0 || i + size_t(n) >= s.size() + (n == 0 ? 1 : 0)) {
        ++i;
        return n == 0 ? c : 0xFFFD;
    }
    // The mask keeps the lead byte's payload bits: C3 A9 has n = 1, so C3 & 1F = 3, and (3 << 6) |
    // 29 hex gives U+00E9.
    uint32_t cp = n == 0 ? c : c & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
        if ((b(i + size_t(k)) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b(i + size_t(k)) & 0x3F);
    }
    i += size_t(n) + 1;
    return cp;
}

namespace {
bool ParseNumber(std::string_view s, float& v) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string must be consumed, so "12px" is refused.
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseColor(std::string_view s, Color& c) {
    if (!s.empty() && s.front() == '"' && s.size() >= 2 && s.back() == '"') s = s.substr(1, s.size() - 2);
    struct Named { const char* name; unsigned rgba; };
    static constexpr Named NAMED[] = {{"white", 0xFFFFFFFF}, {"black", 0x000000FF}, {"red", 0xFF0000FF},
                                      {"green", 0x00FF00FF}, {"blue", 0x0000FFFF}, {"yellow", 0xFFFF00FF},
                                      {"orange", 0xFFA500FF}};
    for (auto& n : NAMED)
        if (s == n.name) return c = Color::FromHex(n.rgba), true;
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned v = 0;
    auto [p, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), v, 16);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    // Six digits get full alpha: #FF8000 becomes FF8000FF.
    if (s.size() == 7) v = (v << 8) | 0xFF;
    c = Color::FromHex(v);
    return true;
}

// Styles open at the current point; the back of each stack is in force, and an empty stack means
// the label's own size or colour.
struct State {
    std::vector<float> sizes;
    std::vector<Color> colors;
    int bold = 0;
};

// Applies the tag at the start of `tag` ("<...>"); false when it is not a tag we know.
bool ApplyTag(std::string_view tag, State& st, float baseSize, std::vector<RichChar>& out, const RichChar& cur) {
    std::string_view body = tag.substr(1, tag.size() - 2);
    if (body == "b") return ++st.bold, true;
    if (body == "/b") return st.bold = std::max(0, st.bold - 1), true;
    if (body == "/size") {
        // A closing tag with nothing open is still swallowed, not shown as text.
        if (!st.sizes.empty()) st.sizes.pop_back();
        return true;
    }
    if (body == "/color") {
        if (!st.colors.empty()) st.colors.pop_back();
        return true;
    }
    size_t eq = body.find('=');
    if (eq == std::string_view::npos) return false;
    std::string_view name = body.substr(0, eq), value = body.substr(eq + 1);
    if (name == "size") {
        float v;
        if (!value.empty() && value.back() == '%') {
            if (!ParseNumber(value.substr(0, value.size() - 1), v) || v < 0) return false;
            // Percentages multiply the size in force, so 50% inside 50% gives 0.25.
            st.sizes.push_back(cur.sizeScale * v / 100.f);
        } else {
            // An absolute size is stored relative to the base, 30 on a base of 20 being 1.5, hence
            // the need for a positive base.
            if (!ParseNumber(value, v) || v < 0 || baseSize <= 0) return false;
            st.sizes.push_back(v / baseSize);
        }
        return true;
    }
    if (name == "color") {
        Color c;
        if (!ParseColor(value, c)) return false;
        st.colors.push_back(c);
        return true;
    }
    if (name == "sprite") {
        float v;
        if (!ParseNumber(value, v) || v < 0 || v != std::floor(v)) return false;
        // The icon inherits the current size, colour and bold.
        RichChar icon = cur;
        icon.codepoint = 0;
        icon.sprite = int(v);
        out.push_back(icon);
        return true;
    }
    return false;
}
} // namespace

void RichText::Parse(std::string_view text, bool rich, Color baseColor, float baseSize, std::vector<RichChar>& out) {
    out.clear();
    State st;
    for (size_t i = 0; i < text.size();) {
        RichChar cur;
        cur.sizeScale = st.sizes.empty() ? 1.f : st.sizes.back();
        cur.color = st.colors.empty() ? baseColor : st.colors.back();
        cur.bold = st.bold > 0;
        if (rich && text[i] == '<') {
            size_t close = text.find('>', i);
            // A second '<' before the '>' makes the first one plain text: in "a < b <b>x" only <b>
            // is tried as a tag.
            size_t nextOpen = text.find('<', i + 1);
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > close) &&
                ApplyTag(text.substr(i, close - i + 1), st, baseSize, out, cur)) {
                i = close + 1;
                continue;
            }
        }
        // After a refused tag only its '<' is emitted here; the rest follows as ordinary
        // characters.
        cur.codepoint = DecodeUtf8(text, i);
        out.push_back(cur);
    }
}

std::string RichText::StripTags(std::string_view text) {
    std::vector<RichChar> chars;
    // The base size must be positive for <size=N> to be recognised; its value does not matter, as
    // sizes are dropped.
    Parse(text, true, Color::White(), 100, chars);
    std::string s;
    for (const RichChar& c : chars) {
        uint32_t cp = c.codepoint;
        // Skips inline sprites, which have no text.
        if (!cp) continue;
        if (cp < 0x80) s += char(cp);
        else if (cp < 0x800) s += char(0xC0 | (cp >> 6)), s += char(0x80 | (cp & 0x3F));
        else if (cp < 0x10000)
            s += char(0xE0 | (cp >> 12)), s += char(0x80 | ((cp >> 6) & 0x3F)), s += char(0x80 | (cp & 0x3F));
        else
            s += char(0xF0 | (cp >> 18)), s += char(0x80 | ((cp >> 12) & 0x3F)), s += char(0x80 | ((cp >> 6) & 0x3F)),
                s += char(0x80 | (cp & 0x3F));
    }
    return s;
}

} // namespace platform
