/*
 * Splits one line of a tag document into a name and argument tokens, and converts those tokens to
 * and from numbers, booleans, vectors and colors. The arguments stay text in m_tags: writers
 * append a formatted token and readers parse the token afresh on each call. Typed readers fetch
 * their token through Arg, and the bracketed ones go through ReadCompound, which hands each
 * component to ParseFloat. Readers reset their result before parsing, so the returned flag is what
 * tells a parsed zero from a failed read.
 */
#include "foundation/TagLine.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <type_traits>

#include "foundation/Utf16.h"

namespace Zuv {

namespace {

// The whitespace that number parsing tolerates around a value: tab, LF, VT, FF, CR and space.
bool IsNumberSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view TrimNumberSpace(std::string_view s) {
    while (!s.empty() && IsNumberSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsNumberSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "[a b c]" with each value in its written form.
template <class T> std::string Compound(std::initializer_list<T> values) {
    std::string out = "[";
    for (T v : values) {
        if (out.size() > 1) out += ' ';
        if constexpr (std::is_floating_point_v<T>)
            out += TagLine::FormatFloat(v);
        else
            out += std::to_string(v);
    }
    out += ']';
    return out;
}

bool StartsAndEndsWithQuote(const std::string& s) {
    return s.size() >= 2 && s.front() == '"' && s.back() == '"';
}

} // namespace

bool TagLine::ParseFromLine(std::string_view line) {
    m_tags.clear();
    m_name.clear();
    std::vector<std::string> tokens;
    // Name and arguments are already cleared here, so a blank line leaves an empty TagLine. Past
    // this point at least one token exists, which makes front() and begin() + 1 valid.
    if (!TokenizeLine(line, tokens)) return false;
    m_name = std::move(tokens.front());
    m_tags.assign(std::make_move_iterator(tokens.begin() + 1), std::make_move_iterator(tokens.end()));
    return true;
}

const std::string& TagLine::GetOrgArg(int argc) const {
    static const std::string empty;
    if (argc < 0 || argc >= argCount()) return empty;
    return m_tags[static_cast<size_t>(argc)];
}

void TagLine::ToString(std::string& outStr) const {
    outStr = m_name;
    for (const std::string& t : m_tags) {
        outStr += ' ';
        outStr += t;
    }
}

// --- writers ---

void TagLine::AddTag(std::string_view tag, bool bAddQuotes) {
    // The quotes become part of the stored token, so ToString writes them out and TokenizeLine can
    // read text with spaces back as one argument. GetArgString strips them, while GetOrgArg shows
    // them.
    if (bAddQuotes) {
        std::string quoted;
        quoted.reserve(tag.size() + 2);
        quoted += '"';
        quoted += tag;
        quoted += '"';
        m_tags.push_back(std::move(quoted));
    } else {
        m_tags.emplace_back(tag);
    }
}

void TagLine::AddTagInt(int32_t value) {
    m_tags.push_back(std::to_string(value));
}
void TagLine::AddTagDword(uint32_t value) {
    m_tags.push_back(std::to_string(value));
}
void TagLine::AddTagBool(bool value) {
    m_tags.push_back(value ? "1" : "0");
}
void TagLine::AddTagFloat(float value) {
    m_tags.push_back(FormatFloat(value));
}

void TagLine::AddTagVector2(platform::Vector2 vec) {
    m_tags.push_back(Compound({vec.x, vec.y}));
}
void TagLine::AddTagVector3(platform::Vector3 vec) {
    m_tags.push_back(Compound({vec.x, vec.y, vec.z}));
}
// Stored as x, y, z, w; GetArgQuaternion relies on this order when it puts w first for the
// constructor.
void TagLine::AddTagQuaternion(platform::Quaternion q) {
    m_tags.push_back(Compound({q.x, q.y, q.z, q.w}));
}
void TagLine::AddTagColor(platform::Color c) {
    m_tags.push_back(Compound({c.r, c.g, c.b, c.a}));
}

void TagLine::AddTagInt2(std::span<const int32_t> vec) {
    auto at = [&](size_t i) { return i < vec.size() ? vec[i] : 0; };
    m_tags.push_back(Compound({at(0), at(1)}));
}

void TagLine::AddTagInt3(std::span<const int32_t> vec) {
    auto at = [&](size_t i) { return i < vec.size() ? vec[i] : 0; };
    m_tags.push_back(Compound({at(0), at(1), at(2)}));
}

// --- readers ---

const std::string* TagLine::Arg(int argc) const {
    if (argc < 0 || argc >= argCount()) return nullptr;
    const std::string& t = m_tags[static_cast<size_t>(argc)];
    // An empty token, such as one parsed from "", counts as missing. Readers may therefore call
    // front() on the result without a check.
    return t.empty() ? nullptr : &t;
}

bool TagLine::GetArgString(int argc, std::string& ret) const {
    ret.clear();
    const std::string* t = Arg(argc);
    if (!t) return false;
    ret = StartsAndEndsWithQuote(*t) ? t->substr(1, t->size() - 2) : *t;
    return true;
}

bool TagLine::GetArgInt(int argc, int32_t& ret) const {
    ret = 0;
    const std::string* t = Arg(argc);
    int64_t v = 0;
    if (!t || !ParseInteger(*t, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
        return false;
    ret = static_cast<int32_t>(v);
    return true;
}

bool TagLine::GetArgDword(int argc, uint32_t& ret) const {
    ret = 0;
    const std::string* t = Arg(argc);
    int64_t v = 0;
    if (!t || !ParseInteger(*t, 0, std::numeric_limits<uint32_t>::max(), v)) return false;
    ret = static_cast<uint32_t>(v);
    return true;
}

bool TagLine::GetArgInt64(int argc, int64_t& ret) const {
    ret = 0;
    const std::string* t = Arg(argc);
    if (!t ||
        !ParseInteger(*t, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), ret)) {
        ret = 0;
        return false;
    }
    return true;
}

bool TagLine::GetArgFloat(int argc, float& ret) const {
    ret = 0;
    const std::string* t = Arg(argc);
    if (!t || !ParseFloat(*t, ret)) {
        ret = 0;
        return false;
    }
    return true;
}

bool TagLine::GetArgBool(int argc, bool& ret) const {
    ret = false;
    const std::string* t = Arg(argc);
    if (!t) return false;
    // Whole words match in any case, but the single-letter test looks at the first character only
    // and is case-sensitive: "yes", "Yard" and "10" are true, while "y" is not recognized.
    if (Utf16::EqualsIgnoreCase(*t, "TRUE") || Utf16::EqualsIgnoreCase(*t, "YES") || t->front() == '1' ||
        t->front() == 'Y') {
        ret = true;
        return true;
    }
    // ret is already false, so this only reports that the token was understood. An unmatched token
    // leaves the same ret, and the flag alone tells it from "NO".
    if (Utf16::EqualsIgnoreCase(*t, "FALSE") || Utf16::EqualsIgnoreCase(*t, "NO") || t->front() == '0' ||
        t->front() == 'N')
        return true;
    return false;
}

int TagLine::ReadCompound(int argc, float* out, int n) const {
    const std::string* t = Arg(argc);
    if (!t || t->size() < 2) return 0;
    const std::string& s = *t;
    auto isOpen = [](char c) { return c == '(' || c == '['; };
    auto isClose = [](char c) { return c == ')' || c == ']'; };
    if (!isOpen(s.front()) || !isClose(s.back())) return 0;
    auto skipSeparators = [&](size_t i) {
        while (i < s.size() && (s[i] == ',' || IsWhiteSpace(static_cast<unsigned char>(s[i]))))
            ++i;
        return i;
    };
    size_t i = 1;
    // Values are gathered here and copied out only when all n were read, so a return of 0 leaves
    // out untouched. n must not exceed the 4 slots.
    float values[4] = {0, 0, 0, 0};
    for (int k = 0; k < n; ++k) {
        i = skipSeparators(i);
        size_t j = i;
        while (j < s.size() && IsFloatChar(static_cast<unsigned char>(s[j])))
            ++j;
        if (j == i) return 0;
        float v = 0;
        if (!ParseFloat(std::string_view(s).substr(i, j - i), v)) v = 0; // e.g. "1.5f"
        values[k] = v;
        i = j;
    }
    i = skipSeparators(i);
    for (int k = 0; k < n; ++k)
        out[k] = values[k];
    // The last character is known to be a closer, so 1 means something stands between the nth
    // value and the end: "[1 2 3]" read as two values gives 1 and 2 with a result of 1.
    return (i < s.size() && isClose(s[i])) ? 2 : 1;
}

bool TagLine::GetArgVector2(int argc, platform::Vector2& ret) const {
    ret = {0, 0};
    float v[2];
    const int r = ReadCompound(argc, v, 2);
    if (r > 0) ret = {v[0], v[1]};
    return r == 2;
}

bool TagLine::GetArgVector3(int argc, platform::Vector3& ret) const {
    ret = {0, 0, 0};
    float v[3];
    const int r = ReadCompound(argc, v, 3);
    if (r > 0) ret = {v[0], v[1], v[2]};
    return r == 2;
}

bool TagLine::GetArgColor(int argc, platform::Color& ret, bool bForceFloat) const {
    ret = platform::Color(1, 1, 1, 1);
    float v[4];
    const int r = ReadCompound(argc, v, 4);
    if (r == 0) return false;
    // One component above 1 marks the whole color as 0..255, alpha included, and all four are
    // scaled by about 1/255: (255 128 0 255) becomes roughly (1, 0.502, 0, 1). If none exceeds 1
    // they are taken as they are, so (1 1 1 1) is white and not almost black.
    if (!bForceFloat && (v[0] > 1 || v[1] > 1 || v[2] > 1 || v[3] > 1))
        for (float& c : v)
            c *= 0.003921569f;
    ret = platform::Color(v[0], v[1], v[2], v[3]);
    return r == 2;
}

bool TagLine::GetArgQuaternion(int argc, platform::Quaternion& ret, bool bNormalized) const {
    ret = platform::Quaternion(1, 0, 0, 0); // w, x, y, z
    float v[4];
    const int r = ReadCompound(argc, v, 4);
    if (r == 0) return false;
    if (bNormalized) {
        // A zero quaternion has no direction: keep it rather than divide by zero.
        const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
        if (len > 0 && std::isfinite(len))
            for (float& c : v)
                c /= len;
    }
    ret = platform::Quaternion(v[3], v[0], v[1], v[2]);
    return r == 2;
}

// --- token conversions ---

bool TagLine::ParseInteger(std::string_view token, int64_t min, int64_t max, int64_t& out) {
    out = 0;
    std::string_view s = TrimNumberSpace(token);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    // Magnitude in unsigned 64 bits, so the most negative value fits.
    uint64_t limit = static_cast<uint64_t>(max);
    // min + 1 is negated before the cast because -min itself would overflow for the lowest
    // int64_t. For int32_t the negative limit becomes 2147483648, one more than the positive one.
    if (negative) limit = min < 0 ? static_cast<uint64_t>(-(min + 1)) + 1u : 0u;
    uint64_t mag = 0;
    for (char c : s) {
        if (!IsDigit(c)) return false;
        const auto d = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, so mag cannot wrap. With limit 2147483647, once mag is
        // 214748364 a next digit of 7 fits and 8 is refused.
        if (mag > limit / 10 || (mag == limit / 10 && d > limit % 10)) return false;
        mag = mag * 10 + d;
    }
    // A magnitude of 2^63 does not fit int64_t as a positive number, so one is taken off before
    // the cast and again after negation. Zero is split off because mag - 1 would wrap.
    if (negative)
        out = mag == 0 ? 0 : -static_cast<int64_t>(mag - 1) - 1;
    else
        out = static_cast<int64_t>(mag);
    return true;
}

bool TagLine::ParseFloat(std::string_view token, float& out) {
    out = 0;
    std::string_view s = TrimNumberSpace(token);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    // Check the decimal form ourselves: from_chars would also take "inf", "nan" and hex digits.
    size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i]))
            ++i, ++digits;
    }
    // Digits on either side of the point suffice: "5." and ".5" pass, "." and "-" do not.
    if (digits == 0) return false;
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
        size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i]))
            ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != s.size()) return false;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    float v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec == std::errc() && ptr == last) {
        out = v;
        return std::isfinite(v);
    }
    if (ec == std::errc::result_out_of_range) {
        // Too small rounds to zero; too large is not a number we can hold.
        double d = 0;
        const bool parsed = std::from_chars(first, last, d).ec == std::errc();
        // from_chars reports the same error at both ends of the range, so the token is read again
        // as a double: 1e-50 is tiny and becomes 0, 1e50 fails. When even a double cannot hold it,
        // as with 1e-400, the sign of the exponent decides.
        const bool tiny = parsed ? std::fabs(d) < 1.0 : negativeExponent;
        if (tiny) {
            out = 0;
            return true;
        }
    }
    out = 0;
    return false;
}

std::string TagLine::FormatFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    // Seven digits in general form give 0.1 as "0.1" and 12345678 as "1.234568e+07"; the loop
    // below then raises the e to E. to_chars ignores the locale, so the decimal point does not
    // vary.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
    if (ec != std::errc()) return "0";
    std::string s(buf, ptr);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

} // namespace Zuv
