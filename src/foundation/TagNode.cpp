/*
 * Cuts tag-format text into lines and lines into tokens, without any state of its own. GetLine
 * takes a line off the front of the remaining text, and TokenizeLine runs CleanString on a line
 * before splitting it. GetLine and CleanString return views into the caller's buffer, which must
 * outlive them; the tokens are copies.
 */
#include "foundation/TagNode.h"

namespace Zuv {

namespace {
char16_t Unit(char c) {
    // Where char is signed, a UTF-8 byte above 0x7F would otherwise widen to 0xFFxx instead of
    // keeping its value.
    return static_cast<char16_t>(static_cast<unsigned char>(c));
}
} // namespace

bool TagNode::IsWhiteSpace(char16_t chr) {
    return chr <= 30 || chr == 32;
}

bool TagNode::IsFloatChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == u'E' || c == u'e' || c == u'f';
}

bool TagNode::IsValidTagName(std::string_view tag) {
    if (tag.empty()) return false;
    for (char ch : tag) {
        const char16_t c = Unit(ch);
        if (c == 0) break;
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                        c == u'-' || c == u'_';
        if (!ok) return false;
    }
    return true;
}

std::string_view TagNode::CleanString(std::string_view str) {
    size_t begin = 0;
    while (begin < str.size() && IsWhiteSpace(Unit(str[begin])))
        ++begin;
    size_t end = str.size();
    bool inQuotes = false;
    for (size_t i = begin; i < str.size(); ++i) {
        const char c = str[i];
        if (c == '"') {
            // Only the double quote toggles, so NAME "a#b" // note keeps the # and is cut at the
            // slashes. After an unclosed quote no comment is recognized.
            inQuotes = !inQuotes;
        } else if (!inQuotes && (c == '#' || (c == '/' && i + 1 < str.size() && str[i + 1] == '/'))) {
            end = i;
            break;
        }
    }
    while (end > begin && IsWhiteSpace(Unit(str[end - 1])))
        --end;
    return str.substr(begin, end - begin);
}

bool TagNode::FindBeginBracket(std::string_view builder) {
    for (char c : builder)
        if (!IsWhiteSpace(Unit(c))) return c == '{';
    return false;
}

std::string_view TagNode::GetLine(std::string_view& builder, std::string* usedAppend) {
    if (builder.empty()) return {};
    size_t lineEnd = 0;
    while (lineEnd < builder.size() && builder[lineEnd] != '\n' && builder[lineEnd] != '\r' &&
           builder[lineEnd] != '\0')
        ++lineEnd;
    size_t used = lineEnd;
    // Blank lines vanish along with the line break: "A\r\n\r\nB" yields "A" and leaves "B". With a
    // code unit 0 in front nothing is taken, so a loop over GetLine needs its own stop for that.
    while (used < builder.size() && (builder[used] == '\n' || builder[used] == '\r'))
        ++used;
    if (usedAppend) usedAppend->append(builder.substr(0, used));
    std::string_view line = builder.substr(0, lineEnd);
    builder.remove_prefix(used);
    return line;
}

bool TagNode::TokenizeLine(std::string_view str, std::vector<std::string>& tokens) {
    tokens.clear();
    const std::string_view line = CleanString(str);
    if (line.empty()) return false;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        const char c = line[i];
        if (c == '"' || c == '\'') {
            // Quoted: nothing escaped; an unclosed quote takes the rest of the line.
            const size_t close = line.find(c, i + 1);
            const size_t stop = close == std::string_view::npos ? n : close;
            tokens.emplace_back(line.substr(i + 1, stop - i - 1));
            i = close == std::string_view::npos ? n : close + 1;
        } else if (c == '(' || c == '[') {
            // Bracketed: kept with its brackets, no nesting; unclosed runs to the end of the line.
            const size_t close = line.find(c == '(' ? ')' : ']', i + 1);
            const size_t stop = close == std::string_view::npos ? n : close + 1;
            tokens.emplace_back(line.substr(i, stop - i));
            i = stop;
        } else {
            size_t j = i;
            while (j < n && !IsWhiteSpace(Unit(line[j])))
                ++j;
            tokens.emplace_back(line.substr(i, j - i));
            i = j;
        }
        // Puts i on the start of the next token, so the plain branch takes at least one character
        // and the loop ends. Quotes and brackets count only at such a start: POS "a b" [1 2] gives
        // three tokens, while x"a b" splits into x"a and b".
        while (i < n && IsWhiteSpace(Unit(line[i])))
            ++i;
    }
    return true;
}

} // namespace Zuv
