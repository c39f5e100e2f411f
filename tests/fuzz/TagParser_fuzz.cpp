// Feeds arbitrary text to the tag-format parser and checks what must hold for any input: it ends,
// the tree's links agree, readers and lookups never misbehave, and cleaning a line is idempotent.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/TagFile.h"
#include "foundation/Utf16.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

void ExerciseLine(const Zuv::TagLine& line) {
    std::string s;
    line.ToString(s);
    for (int i = -1; i <= line.argCount(); ++i) {
        int32_t i32;
        uint32_t u32;
        int64_t i64;
        float f;
        bool b;
        platform::Vector2 v2;
        platform::Vector3 v3;
        platform::Color c;
        platform::Quaternion q;
        line.GetArgString(i, s);
        if (!line.GetArgInt(i, i32)) Require(i32 == 0);
        if (!line.GetArgDword(i, u32)) Require(u32 == 0);
        if (!line.GetArgInt64(i, i64)) Require(i64 == 0);
        if (!line.GetArgFloat(i, f)) Require(f == 0);
        line.GetArgBool(i, b);
        line.GetArgVector2(i, v2);
        line.GetArgVector3(i, v3);
        line.GetArgColor(i, c, false);
        line.GetArgColor(i, c, true);
        line.GetArgQuaternion(i, q, true);
        line.GetArgQuaternion(i, q, false);
        (void)line.GetOrgArg(i);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Zuv::TagFile file;
    file.LoadFromData(text);

    // Walk the tree without recursion (documents may nest deeply).
    std::vector<Zuv::TagDir*> pending{&file.root()};
    while (!pending.empty()) {
        Zuv::TagDir* dir = pending.back();
        pending.pop_back();
        Require(dir->nodes().size() == dir->lines().size() + dir->dirs().size());
        for (const Zuv::TagNode* n : dir->nodes())
            Require(n->parent() == dir);
        for (auto& l : dir->lines())
            ExerciseLine(*l);
        for (auto& d : dir->dirs()) {
            Require(Zuv::TagNode::IsValidTagName(d->m_name));
            pending.push_back(d.get());
        }
        Require(dir->GetDir("") == dir);
    }
    for (auto& d : file.root().dirs()) {
        Zuv::TagDir* found = file.GetDir(d->m_name, d->m_attribute);
        Require(found && Zuv::Utf16::EqualsIgnoreCase(found->m_name, d->m_name));
        Zuv::TagFile::GetNextDir(d.get());
    }
    for (auto& l : file.root().lines()) {
        if (l->m_name.empty() || l->m_name.find_first_of("/\\") != std::string::npos) continue;
        Zuv::TagLine* found = file.GetTag(l->m_name);
        Require(found && found->m_name == l->m_name);
        Zuv::TagFile::GetNextTag(l.get());
    }

    // Lexical routines on the raw lines.
    std::string_view rest = text;
    std::vector<std::string> tokens;
    for (int guard = 0; !rest.empty() && guard <= static_cast<int>(size); ++guard) {
        const size_t before = rest.size();
        const std::string_view line = Zuv::TagNode::GetLine(rest);
        const std::string_view clean = Zuv::TagNode::CleanString(line);
        Require(Zuv::TagNode::CleanString(clean) == clean);
        Require(Zuv::TagNode::TokenizeLine(line, tokens) == !clean.empty());
        if (rest.size() == before) rest.remove_prefix(1); // a code unit 0 is left for the caller
    }

    // UTF-16 conversion: one pass makes valid UTF-8, after which it round-trips exactly.
    const std::string once = Zuv::Utf16::ToUtf8(Zuv::Utf16::FromUtf8(text));
    Require(Zuv::Utf16::ToUtf8(Zuv::Utf16::FromUtf8(once)) == once);
    Require(Zuv::Utf16::EqualsIgnoreCase(once, once));
    return 0;
}
