// Common base of the tag-format lines and directories, and the lexical routines of the format
// (character classes, line splitting, comment stripping, tokenizing).
// Text is UTF-8; every rule below tests ASCII code units only, and UTF-8 never puts an ASCII byte
// inside a multi-byte character, so the rules see the same characters a UTF-16 reader would.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Zuv {

class TagDir;

enum TagNodeType : int32_t { TYPE_TAGLINE = 0, TYPE_TAGDIR = 1 };

class TagNode {
public:
    virtual ~TagNode() = default;
    TagNode(const TagNode&) = delete;
    TagNode& operator=(const TagNode&) = delete;

    TagNodeType type() const { return m_type; }
    TagDir* parent() const { return m_parent; } // the directory that holds this node; none for a root

    std::string m_name; // the line's or directory's name

    // Whitespace: code units 0..30 and 32 (31 is not whitespace).
    static bool IsWhiteSpace(char16_t chr);
    // Digits and - . E e f ("+" is not a number character).
    static bool IsFloatChar(char16_t c);
    // Non-empty; letters, digits, "-" and "_" only. A code unit 0 ends the check.
    static bool IsValidTagName(std::string_view tag);
    // The line without leading whitespace, without a "#" or "//" comment outside double quotes and
    // without the whitespace before it. A view into `str`.
    static std::string_view CleanString(std::string_view str);
    // Whether the first non-whitespace code unit of `builder` is "{" (comments are not skipped).
    static bool FindBeginBracket(std::string_view builder);
    // Takes the next line off the front of `builder`: the text up to the first LF, CR or code unit 0,
    // plus every LF and CR right after it (a code unit 0 stays). Appends what it took to `usedAppend`.
    static std::string_view GetLine(std::string_view& builder, std::string* usedAppend = nullptr);
    // Splits a cleaned line into quoted, bracketed and plain tokens; false for a blank line.
    static bool TokenizeLine(std::string_view str, std::vector<std::string>& tokens);

protected:
    TagNode(TagNodeType type, std::string name) : m_name(std::move(name)), m_type(type) {}

private:
    friend class TagDir;
    friend class TagFile;
    TagNodeType m_type;
    TagDir* m_parent = nullptr; // non-owning back link, set by the directory that adopts the node
};

} // namespace Zuv
