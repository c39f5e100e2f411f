#include "foundation/TagDir.h"

#include <algorithm>

#include "foundation/Utf16.h"

namespace Zuv {

namespace {

// The parser's line reader: GetLine, then a code unit 0 left at the front is dropped, so it ends the
// line before it like a line break and every call consumes something.
std::string_view TakeLine(std::string_view& builder) {
    std::string_view line = TagNode::GetLine(builder);
    if (!builder.empty() && builder.front() == '\0') builder.remove_prefix(1);
    return line;
}

} // namespace

TagDir::~TagDir() {
    FreeDirs();
}

void TagDir::FreeDirs() {
    std::vector<std::unique_ptr<TagDir>> pending = std::move(m_dirs);
    m_dirs.clear();
    while (!pending.empty()) {
        std::unique_ptr<TagDir> d = std::move(pending.back());
        pending.pop_back();
        for (auto& child : d->m_dirs)
            pending.push_back(std::move(child));
        d->m_dirs.clear();
    }
}

void TagDir::Clear() {
    m_nodes.clear();
    m_lines.clear();
    FreeDirs();
}

TagDir& TagDir::Adopt(std::unique_ptr<TagDir> dir) {
    dir->m_parent = this;
    m_nodes.push_back(dir.get());
    m_dirs.push_back(std::move(dir));
    return *m_dirs.back();
}

TagLine& TagDir::Adopt(std::unique_ptr<TagLine> line) {
    line->m_parent = this;
    m_nodes.push_back(line.get());
    m_lines.push_back(std::move(line));
    return *m_lines.back();
}

TagLine& TagDir::AddLine(std::string lineStr) {
    return Adopt(std::make_unique<TagLine>(std::move(lineStr)));
}

TagDir& TagDir::AddDir(std::string dirStr) {
    return Adopt(std::make_unique<TagDir>(std::move(dirStr)));
}

TagDir& TagDir::AddDir(std::string dirStr, std::string dirAtt) {
    return Adopt(std::make_unique<TagDir>(std::move(dirStr), std::move(dirAtt)));
}

void TagDir::RemoveLine(const TagLine* pLine) {
    auto it = std::find_if(m_lines.begin(), m_lines.end(), [&](auto& l) { return l.get() == pLine; });
    if (it == m_lines.end()) return;
    m_nodes.erase(std::find(m_nodes.begin(), m_nodes.end(), static_cast<const TagNode*>(pLine)));
    m_lines.erase(it);
}

void TagDir::RemoveDir(const TagDir* pDir) {
    auto it = std::find_if(m_dirs.begin(), m_dirs.end(), [&](auto& d) { return d.get() == pDir; });
    if (it == m_dirs.end()) return;
    m_nodes.erase(std::find(m_nodes.begin(), m_nodes.end(), static_cast<const TagNode*>(pDir)));
    std::unique_ptr<TagDir> removed = std::move(*it);
    m_dirs.erase(it);
    removed->FreeDirs();
}

bool TagDir::ReadHeader(const std::vector<std::string>& tokens, std::string_view& builder) {
    if (tokens.empty() || tokens.size() > 2 || !IsValidTagName(tokens[0])) return false;
    m_name = tokens[0];
    if (tokens.size() == 2)
        m_attribute = tokens[1];
    else
        m_attribute.reset();
    // The block opens on the next line that is not blank or a comment; the rest of it is ignored.
    while (!builder.empty()) {
        std::string_view line = CleanString(TakeLine(builder));
        if (!line.empty()) return line.front() == '{';
    }
    return false;
}

// Nested blocks are kept on an explicit stack instead of recursing, so the depth of a document is
// bounded by memory, not by the call stack. A block is appended to its parent once it closes (or
// the text ends); when a nested header fails, the unfinished blocks are dropped with the parse.
bool TagDir::ParseRecursive(std::string_view& builder) {
    std::vector<std::string> tokens;
    TokenizeLine(TakeLine(builder), tokens);
    if (!ReadHeader(tokens, builder)) return false;

    std::vector<std::unique_ptr<TagDir>> open; // innermost last; this directory is below them all
    auto current = [&]() -> TagDir& { return open.empty() ? *this : *open.back(); };
    while (!builder.empty()) {
        std::string_view line = CleanString(TakeLine(builder));
        if (line.empty()) continue;
        if (line.front() == '}') {
            if (open.empty()) return true; // text after the document's closing brace is not read
            std::unique_ptr<TagDir> closed = std::move(open.back());
            open.pop_back();
            current().Adopt(std::move(closed));
            continue;
        }
        TokenizeLine(line, tokens);
        if (IsValidTagName(tokens.front()) && FindBeginBracket(builder)) {
            auto child = std::make_unique<TagDir>();
            child->m_parent = &current();
            if (!child->ReadHeader(tokens, builder)) return false;
            open.push_back(std::move(child));
            continue;
        }
        auto tagLine = std::make_unique<TagLine>(std::move(tokens.front()));
        tagLine->m_tags.assign(std::make_move_iterator(tokens.begin() + 1),
                               std::make_move_iterator(tokens.end()));
        current().Adopt(std::move(tagLine));
    }
    // The text ended inside the block: every open block closes without error.
    while (!open.empty()) {
        std::unique_ptr<TagDir> closed = std::move(open.back());
        open.pop_back();
        current().Adopt(std::move(closed));
    }
    return true;
}

TagLine* TagDir::GetTag(std::string_view name) const {
    for (auto& l : m_lines)
        if (l->m_name == name) return l.get();
    return nullptr;
}

TagLine* TagDir::GetNextTag(const TagLine* last) const {
    if (!last) return nullptr;
    auto it = std::find_if(m_lines.begin(), m_lines.end(), [&](auto& l) { return l.get() == last; });
    if (it == m_lines.end()) return nullptr;
    for (++it; it != m_lines.end(); ++it)
        if (Utf16::EqualsIgnoreCase((*it)->m_name, last->m_name)) return it->get();
    return nullptr;
}

bool TagDir::AttributeIs(std::optional<std::string_view> attr) const {
    return !attr || (m_attribute && Utf16::EqualsIgnoreCase(*m_attribute, *attr));
}

TagDir* TagDir::GetDir(std::string_view path, std::optional<std::string_view> attr) {
    TagDir* dir = this;
    while (!path.empty()) {
        size_t sep = 0;
        while (sep < path.size() && path[sep] != '/' && path[sep] != '\\' && path[sep] != '\0')
            ++sep;
        const std::string_view segment = path.substr(0, sep);
        const bool more = sep < path.size() && path[sep] != '\0';
        if (!more) {
            for (auto& d : dir->m_dirs)
                if (Utf16::EqualsIgnoreCase(d->m_name, segment) && d->AttributeIs(attr)) return d.get();
            return nullptr;
        }
        // Inner segments take the first directory of that name, whatever its attribute.
        TagDir* next = nullptr;
        for (auto& d : dir->m_dirs)
            if (Utf16::EqualsIgnoreCase(d->m_name, segment)) {
                next = d.get();
                break;
            }
        if (!next) return nullptr;
        dir = next;
        path.remove_prefix(sep + 1);
    }
    // An empty path (or one ending in a separator) is the directory itself.
    return dir->AttributeIs(attr) ? dir : nullptr;
}

TagDir* TagDir::GetNextDir(const TagDir* last, std::optional<std::string_view> attr) const {
    if (!last || last->m_parent != this) return nullptr;
    auto it = std::find_if(m_dirs.begin(), m_dirs.end(), [&](auto& d) { return d.get() == last; });
    if (it == m_dirs.end()) return nullptr;
    for (++it; it != m_dirs.end(); ++it)
        if (Utf16::EqualsIgnoreCase((*it)->m_name, last->m_name) && (*it)->AttributeIs(attr))
            return it->get();
    return nullptr;
}

} // namespace Zuv
