// One block (directory) of a tag-format document: its lines and child directories in document
// order, the block parser and the lookups by name and attribute.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/TagLine.h"
#include "foundation/TagNode.h"

namespace Zuv {

class TagDir : public TagNode {
public:
    explicit TagDir(std::string name = {}) : TagNode(TYPE_TAGDIR, std::move(name)) {}
    TagDir(std::string name, std::string attribute)
        : TagNode(TYPE_TAGDIR, std::move(name)), m_attribute(std::move(attribute)) {}
    ~TagDir() override;

    std::optional<std::string> m_attribute; // the header's second word, if it had one

    // Owned children; `nodes()` holds both kinds together in document order.
    const std::vector<std::unique_ptr<TagLine>>& lines() const { return m_lines; }
    const std::vector<std::unique_ptr<TagDir>>& dirs() const { return m_dirs; }
    const std::vector<TagNode*>& nodes() const { return m_nodes; }

    // Parses a header line and its block from the front of `builder`, consuming what it reads.
    // True on success; on failure the nodes read so far stay.
    bool ParseRecursive(std::string_view& builder);
    void Clear();

    TagLine& AddLine(std::string lineStr); // a line named `lineStr` with no arguments
    TagDir& AddDir(std::string dirStr);
    TagDir& AddDir(std::string dirStr, std::string dirAtt);
    void RemoveLine(const TagLine* pLine);
    void RemoveDir(const TagDir* pDir);

    // First line named exactly `name`.
    TagLine* GetTag(std::string_view name) const;
    // The next line after `last` with its name, ignoring case.
    TagLine* GetNextTag(const TagLine* last) const;
    // Directory by "a/b/c" path ("/" or "\"), names and attributes ignoring case; an empty path is
    // this directory. `attr` is checked on the last segment only.
    TagDir* GetDir(std::string_view path, std::optional<std::string_view> attr = std::nullopt);
    // The next child after `last` with its name (and `attr` when given), ignoring case.
    TagDir* GetNextDir(const TagDir* last, std::optional<std::string_view> attr = std::nullopt) const;

private:
    bool AttributeIs(std::optional<std::string_view> attr) const;
    // A header's one or two tokens, then the "{" line; false when either is missing or wrong.
    bool ReadHeader(const std::vector<std::string>& tokens, std::string_view& builder);
    TagDir& Adopt(std::unique_ptr<TagDir> dir);
    TagLine& Adopt(std::unique_ptr<TagLine> line);
    // Frees child directories without recursion, so a very deep document cannot exhaust the stack.
    void FreeDirs();

    std::vector<std::unique_ptr<TagLine>> m_lines;
    std::vector<std::unique_ptr<TagDir>> m_dirs;
    std::vector<TagNode*> m_nodes;
};

} // namespace Zuv
