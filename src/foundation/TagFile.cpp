/*
 * Turns a file, a resource or ready text into one tag tree under m_root and looks up lines and
 * directories in it. Load and LoadResource decode bytes to UTF-8 first, while LoadFromData parses
 * its text as given. Each load clears the previous tree, so pointers from earlier lookups become
 * invalid. The loaders return true on failure.
 */
#include "foundation/TagFile.h"

#include <fstream>
#include <iterator>

#include "foundation/Utf16.h"

namespace Zuv {

bool TagFile::Parse(std::string_view text) {
    m_root.Clear();
    m_root.m_parent = nullptr;
    // Inverts the parser's result, which is true on success.
    return !m_root.ParseRecursive(text);
}

bool TagFile::Load(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        m_root.Clear();
        return true;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        m_root.Clear();
        return true;
    }
    return Parse(DecodeText(bytes));
}

bool TagFile::LoadResource(const std::optional<std::string>& file) {
    if (!file) {
        m_root.Clear();
        m_root.m_parent = nullptr;
        return true;
    }
    return Parse(DecodeText(*file));
}

bool TagFile::LoadFromData(std::string_view data) {
    return Parse(data);
}

std::string TagFile::DecodeText(std::string_view bytes) {
    auto starts = [&](std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; };
    if (starts("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
    const bool le = starts("\xFF\xFE");
    const bool be = starts("\xFE\xFF");
    if (!le && !be) return std::string(bytes);
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Starts past the two-byte mark; an odd trailing byte is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        // Little-endian bytes 41 00 give 0x0041; the unsigned casts above prevent sign extension.
        units.push_back(static_cast<char16_t>(le ? (b << 8 | a) : (a << 8 | b)));
    }
    return Utf16::ToUtf8(units);
}

TagDir* TagFile::GetNextDir(const TagDir* last, std::optional<std::string_view> attr) {
    if (!last || !last->parent()) return nullptr;
    return last->parent()->GetNextDir(last, attr);
}

// For "a/b/c" the directory "a/b" is found ignoring case, then its first line named exactly "c". A
// path without separators searches the root's own lines.
TagLine* TagFile::GetTag(std::string_view path) {
    if (path.empty()) return nullptr;
    const size_t sep = path.find_last_of("/\\");
    if (sep == std::string_view::npos) return m_root.GetTag(path);
    if (sep + 1 == path.size()) return nullptr;
    TagDir* dir = m_root.GetDir(path.substr(0, sep));
    return dir ? dir->GetTag(path.substr(sep + 1)) : nullptr;
}

TagLine* TagFile::GetNextTag(const TagLine* last) {
    if (!last || !last->parent()) return nullptr;
    return last->parent()->GetNextTag(last);
}

} // namespace Zuv
