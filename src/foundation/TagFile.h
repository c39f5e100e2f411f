// A tag-format document: its root directory, the loaders and path lookups. Localization and the
// cross-promotion app list read these.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "foundation/TagDir.h"
#include "platform/storage/Resources.h"

namespace Zuv {

class TagFile {
public:
    TagFile() : m_root("TagFile") {}

    TagDir& root() { return m_root; }
    const TagDir& root() const { return m_root; }
    std::string m_name; // unused, always empty

    // Every load empties the root first and returns a failure flag: false when the whole document
    // parsed, true when it did not (a missing file or resource is a failure too).
    // Files may be UTF-8 (with or without a byte-order mark) or UTF-16 with a byte-order mark.
    bool Load(const std::string& fileName);
    // A packaged text resource by name ("Text/Eng/Menu"). Inline so that the parser itself builds
    // without the engine's storage layer.
    bool LoadResource(const std::string& fileName) {
        return LoadResource(platform::Resources::LoadText(fileName));
    }
    bool LoadResource(const char* fileName) { return LoadResource(std::string(fileName ? fileName : "")); }
    // An already loaded resource; none is a failure.
    bool LoadResource(const std::optional<std::string>& file);
    bool LoadFromData(std::string_view data);

    TagDir* GetDir(std::string_view path, std::optional<std::string_view> attr = std::nullopt) {
        return m_root.GetDir(path, attr);
    }
    static TagDir* GetNextDir(const TagDir* last, std::optional<std::string_view> attr = std::nullopt);
    // "dir/sub/LINE": the line LINE of that directory; a name alone is a line of the root.
    TagLine* GetTag(std::string_view path);
    static TagLine* GetNextTag(const TagLine* last);

    // Turns file bytes into UTF-8 text: strips a UTF-8 byte-order mark, converts UTF-16 LE/BE.
    static std::string DecodeText(std::string_view bytes);

private:
    bool Parse(std::string_view text);
    TagDir m_root;
};

} // namespace Zuv
