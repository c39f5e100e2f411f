// One line of a tag-format document: a name and its arguments, with typed readers and writers.
// Arguments are kept as the tokenizer made them (quoted text without quotes, brackets kept).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/TagNode.h"
#include "platform/math/Math.h"

namespace Zuv {

class TagLine : public TagNode {
public:
    explicit TagLine(std::string name = {}) : TagNode(TYPE_TAGLINE, std::move(name)) {}

    std::vector<std::string> m_tags; // the arguments in order

    // Name = first token, arguments = the rest; false (and no name) for a blank line.
    bool ParseFromLine(std::string_view line);
    void Clear() { m_tags.clear(); }
    int argCount() const { return static_cast<int>(m_tags.size()); }
    // The stored token unchanged; the empty string when `argc` is out of range.
    const std::string& GetOrgArg(int argc) const;
    // Name, then every argument after one space, as stored.
    void ToString(std::string& outStr) const;

    // Writers: each appends one argument.
    void AddTag(std::string_view tag, bool bAddQuotes = false);
    void AddTagInt(int32_t value);
    void AddTagDword(uint32_t value);
    void AddTagBool(bool value);
    void AddTagFloat(float value);
    void AddTagVector2(platform::Vector2 vec);
    void AddTagVector3(platform::Vector3 vec);
    void AddTagQuaternion(platform::Quaternion quat);
    void AddTagColor(platform::Color color);
    // The first two (three) integers of `vec`; missing entries are written as 0.
    void AddTagInt2(std::span<const int32_t> vec);
    void AddTagInt3(std::span<const int32_t> vec);

    // Readers: `ret` first takes the default; false for a missing, empty or malformed argument.
    bool GetArgString(int argc, std::string& ret) const;
    bool GetArgInt(int argc, int32_t& ret) const;
    bool GetArgDword(int argc, uint32_t& ret) const;
    bool GetArgInt64(int argc, int64_t& ret) const;
    bool GetArgFloat(int argc, float& ret) const;
    bool GetArgBool(int argc, bool& ret) const;
    bool GetArgVector2(int argc, platform::Vector2& ret) const;
    bool GetArgVector3(int argc, platform::Vector3& ret) const;
    // 0..255 components are scaled to 0..1 when any exceeds 1, unless bForceFloat.
    bool GetArgColor(int argc, platform::Color& ret, bool bForceFloat = false) const;
    bool GetArgRawFloatColor(int argc, platform::Color& ret) const { return GetArgColor(argc, ret, false); }
    bool GetArgQuaternion(int argc, platform::Quaternion& ret, bool bNormalized = false) const;

    // Token-level conversions used by the readers and writers.
    // Decimal integer within [min, max]; optional sign, surrounding whitespace allowed.
    static bool ParseInteger(std::string_view token, int64_t min, int64_t max, int64_t& out);
    // Decimal float, "." as the point, optional exponent; a value beyond the float range fails.
    static bool ParseFloat(std::string_view token, float& out);
    // General notation, up to 7 significant digits, exponent form for very large or small values.
    static std::string FormatFloat(float value);

private:
    const std::string* Arg(int argc) const; // none for out of range or an empty token
    // Reads "(a b ...)" or "[a, b, ...]" into out[0..n); 0 = failed, 1 = values but no closer, 2 = ok.
    int ReadCompound(int argc, float* out, int n) const;
};

} // namespace Zuv
