// Typed readers and writers of one tag-format line, and the lexical routines under them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/TagLine.h"

using Zuv::TagLine;
using Zuv::TagNode;
using namespace std::string_view_literals;

TEST(TagLine, ScalarReadersAcceptOnlyWholeTokens) {
    struct IntCase {
        std::string token;
        // The expectations are 64 bits wide so that one type can hold the limits of all three
        // readers.
        int64_t i32, u32, i64; // expected values (0 where that reader fails)
        bool ok32, okU, ok64;
    };
    // The values sit on either side of each type's limits. 2147483648 is one above the int32_t
    // maximum, so only the unsigned and 64-bit readers take it; 4294967296 is one above the
    // uint32_t maximum, so only the 64-bit reader does. A minus sign alone does not rule out the
    // unsigned reader: "-0" reads as 0, "-1" fails.
    const IntCase ints[] = {
        {" 42 ", 42, 42, 42, true, true, true},
        {"+7", 7, 7, 7, true, true, true},
        {"-2147483648", -2147483648LL, 0, -2147483648LL, true, false, true},
        {"2147483648", 0, 2147483648LL, 2147483648LL, false, true, true},
        {"4294967296", 0, 0, 4294967296LL, false, false, true},
        {"-0", 0, 0, 0, true, true, true},
        {"-1", -1, 0, -1, true, false, true},
        {"-9223372036854775808", 0, 0, std::numeric_limits<int64_t>::min(), false, false, true},
        {"9223372036854775808", 0, 0, 0, false, false, false},
        {"4x", 0, 0, 0, false, false, false},
        {"1.5", 0, 0, 0, false, false, false},
        {"- 1", 0, 0, 0, false, false, false},
        {"", 0, 0, 0, false, false, false},
    };
    for (const IntCase& c : ints) {
        TagLine l("L");
        l.m_tags = {c.token};
        // Starting at 99 shows that a failing reader still writes its output, setting it to 0
        // instead of leaving the old value.
        int32_t i = 99;
        uint32_t u = 99;
        int64_t w = 99;
        EXPECT_EQ(l.GetArgInt(0, i), c.ok32) << c.token;
        EXPECT_EQ(i, c.i32) << c.token;
        EXPECT_EQ(l.GetArgDword(0, u), c.okU) << c.token;
        EXPECT_EQ(u, static_cast<uint32_t>(c.u32)) << c.token;
        EXPECT_EQ(l.GetArgInt64(0, w), c.ok64) << c.token;
        EXPECT_EQ(w, c.i64) << c.token;
    }

    struct FloatCase {
        const char* token;
        bool ok;
        float want;
    };
    // The two out-of-range cases differ: 1e-50 is too small for a float and is accepted as 0,
    // while 1e50 is too large and fails. The decimal separator is a point, and words such as inf,
    // hex forms and a trailing f are refused.
    for (auto [token, ok, want] :
         {FloatCase{"1.5", true, 1.5f}, FloatCase{"-2e3", true, -2000.f}, FloatCase{" 1E-2 ", true, 0.01f},
          FloatCase{".5", true, 0.5f}, FloatCase{"5.", true, 5.f}, FloatCase{"+1", true, 1.f},
          FloatCase{"1e-50", true, 0.f}, FloatCase{"1.5f", false, 0.f}, FloatCase{"1e", false, 0.f},
          FloatCase{"1,5", false, 0.f}, FloatCase{"inf", false, 0.f}, FloatCase{"nan", false, 0.f},
          FloatCase{"0x10", false, 0.f}, FloatCase{"1e50", false, 0.f}, FloatCase{".", false, 0.f}}) {
        TagLine l("L");
        l.m_tags = {token};
        float f = 99;
        EXPECT_EQ(l.GetArgFloat(0, f), ok) << token;
        EXPECT_FLOAT_EQ(f, want) << token;
    }

    struct BoolCase {
        const char* token;
        bool ok;
        bool want;
    };
    // The beginning of the token decides, not the whole word: "1x" and "Yo" read as true and "Nah"
    // as false. A single "y" or "n" is too short to count, and a failing token gives false.
    for (auto [token, ok, want] :
         {BoolCase{"TRUE", true, true}, BoolCase{"yes", true, true}, BoolCase{"1x", true, true},
          BoolCase{"Yo", true, true}, BoolCase{"false", true, false}, BoolCase{"No", true, false},
          BoolCase{"0", true, false}, BoolCase{"Nah", true, false}, BoolCase{"y", false, false},
          BoolCase{"n", false, false}, BoolCase{"maybe", false, false}, BoolCase{"", false, false}}) {
        TagLine l("L");
        l.m_tags = {token};
        // Starting from the opposite of the expected value exposes a reader that leaves its output
        // untouched.
        bool b = !want;
        EXPECT_EQ(l.GetArgBool(0, b), ok) << token;
        EXPECT_EQ(b, want) << token;
    }
}

TEST(TagLine, ReadersFailOutsideTheArguments) {
    TagLine l("L");
    // With one argument, index 0 is the only valid one. Negative and too large indexes fail in the
    // same way as bad text, and the output is set to its default: 0, empty text or a zero vector.
    l.m_tags = {"5"};
    int32_t i = 9;
    std::string s = "x";
    platform::Vector3 v{9, 9, 9};
    EXPECT_FALSE(l.GetArgInt(-1, i));
    EXPECT_EQ(i, 0);
    EXPECT_FALSE(l.GetArgString(1, s));
    EXPECT_EQ(s, "");
    EXPECT_FALSE(l.GetArgVector3(3, v));
    EXPECT_EQ(v, platform::Vector3(0));
    EXPECT_EQ(l.GetOrgArg(7), "");
    EXPECT_EQ(l.GetOrgArg(0), "5");
}

TEST(TagLine, GetArgStringDropsOnlyEnclosingDoubleQuotes) {
    TagLine l("L");
    // Setting m_tags directly bypasses the tokenizer, which would have removed the quotes. The
    // lone quote stays because one character cannot both open and close, while the pair of quotes
    // is a valid empty string and still returns true.
    l.m_tags = {"\"abc\"", "\"", "'x'", "a\"b\"", "\"\""};
    std::string s;
    EXPECT_TRUE(l.GetArgString(0, s));
    EXPECT_EQ(s, "abc");
    EXPECT_TRUE(l.GetArgString(1, s));
    EXPECT_EQ(s, "\"");
    EXPECT_TRUE(l.GetArgString(2, s));
    EXPECT_EQ(s, "'x'");
    EXPECT_TRUE(l.GetArgString(3, s));
    EXPECT_EQ(s, "a\"b\"");
    EXPECT_TRUE(l.GetArgString(4, s));
    EXPECT_EQ(s, "");
}

TEST(TagLine, CompoundReaders) {
    struct Case {
        const char* token;
        bool ok;
        platform::Vector3 want;
    };
    // A compound needs an opener, a closer and exactly three numbers. In "[1.5f 2 3]" the f counts
    // as a number character, so 1.5f is one run that fails to convert and gives 0. The x in "[1 x
    // 3]" is not one, so fewer than three numbers are found. The "+" case gives zeros, not 1 2 3,
    // so a stray character is not simply skipped.
    for (auto [token, ok, want] : {
             Case{"[1, 2 ,3]", true, {1, 2, 3}},
             Case{"(1 2 3]", true, {1, 2, 3}}, // openers and closers need not match
             Case{"[ -1.5 2e1 .25 ]", true, {-1.5f, 20, 0.25f}},
             Case{"[1 2]", false, {0, 0, 0}},     // too few numbers: the default
             Case{"[1 2 3 4]", false, {1, 2, 3}}, // too many: false, but the first three are kept
             Case{"[+1 2 3]", false, {0, 0, 0}},  // "+" is not a number character
             Case{"[1.5f 2 3]", true, {0, 2, 3}}, // a run that is no number reads as 0
             Case{"[1 x 3]", false, {0, 0, 0}},
             Case{"1 2 3", false, {0, 0, 0}},
             Case{"[1 2 3", false, {0, 0, 0}},
             Case{"[]", false, {0, 0, 0}},
             Case{"]", false, {0, 0, 0}},
         }) {
        TagLine l("L");
        l.m_tags = {token};
        // The nines must be overwritten in every case, including those that fail.
        platform::Vector3 v{9, 9, 9};
        EXPECT_EQ(l.GetArgVector3(0, v), ok) << token;
        EXPECT_EQ(v, want) << token;
    }

    TagLine l("L");
    l.m_tags = {"[3 4]", "[255 128 0 255]", "[0.5 0.25 1 1]", "[0 0 2 0]", "[0 0 0 0]", "[1 2 3]"};
    platform::Vector2 v2;
    EXPECT_TRUE(l.GetArgVector2(0, v2));
    EXPECT_EQ(v2, platform::Vector2(3, 4));

    platform::Color c;
    // By default components above 1 are scaled by 1/255; passing true, as below, returns them as
    // written.
    EXPECT_TRUE(l.GetArgColor(1, c));
    EXPECT_NEAR(c.r, 1.f, 1e-5);
    EXPECT_NEAR(c.g, 128 / 255.f, 1e-5);
    EXPECT_TRUE(l.GetArgColor(1, c, true));
    EXPECT_EQ(c, platform::Color(255, 128, 0, 255));
    // The raw float reader does no scaling either.
    EXPECT_TRUE(l.GetArgRawFloatColor(2, c));
    EXPECT_EQ(c, platform::Color(0.5f, 0.25f, 1, 1));
    // Three numbers are too few for a colour, and the default here is opaque white, not zeros as
    // for vectors.
    EXPECT_FALSE(l.GetArgColor(5, c));
    EXPECT_EQ(c, platform::Color(1, 1, 1, 1));

    platform::Quaternion q;
    // The text order is x y z w, so the 2 is z. Passing true normalises it to 1, and false keeps
    // 2.
    EXPECT_TRUE(l.GetArgQuaternion(3, q, true));
    EXPECT_FLOAT_EQ(q.z, 1.f);
    EXPECT_FLOAT_EQ(q.w, 0.f);
    EXPECT_TRUE(l.GetArgQuaternion(3, q, false));
    EXPECT_FLOAT_EQ(q.z, 2.f);
    EXPECT_TRUE(l.GetArgQuaternion(4, q, true)); // a zero quaternion stays zero, never NaN
    // A NaN in any component would carry into the sum and make this comparison fail.
    EXPECT_EQ(q.x + q.y + q.z + q.w, 0.f);
    EXPECT_FALSE(l.GetArgQuaternion(0, q));
    // The constructor takes w first, unlike the text, so the default on failure is the identity
    // rotation.
    EXPECT_EQ(q, platform::Quaternion(1, 0, 0, 0));
}

TEST(TagLine, WrittenLinesReadBackThroughText) {
    TagLine out("ALL");
    // The second argument puts quotes around the text. They keep the space inside one argument
    // when the line is parsed again.
    out.AddTag("two words", true);
    out.AddTag("plain");
    out.AddTagInt(-5);
    out.AddTagDword(4000000000u);
    out.AddTagBool(true);
    out.AddTagBool(false);
    out.AddTagFloat(1.5f);
    out.AddTagFloat(1e10f);
    out.AddTagFloat(1.f / 3.f);
    out.AddTagFloat(0.00001f);
    out.AddTagVector2({0.5f, -2});
    out.AddTagVector3({1, 2, 3.25f});
    out.AddTagQuaternion(platform::Quaternion(0.5f, 0.1f, 0.2f, 0.3f));
    out.AddTagColor({0.25f, 0.5f, 0.75f, 1});
    // The writer does not scale, so values above 1 go out unchanged.
    out.AddTagColor({255, 0, 0, 255});
    const std::array<int32_t, 3> ints{7, -8, 9};
    // Only the first two of the three numbers are written, giving [7 -8].
    out.AddTagInt2(ints);
    out.AddTagInt3(ints);
    // A span shorter than three is filled up with zeros, giving [7 0 0].
    out.AddTagInt3(std::span<const int32_t>(ints.data(), 1));

    std::string text;
    out.ToString(text);
    // Floats are written with at most seven significant digits here, so 1/3 becomes 0.3333333, and
    // the very large and very small values switch to exponent form. The quaternion is written x y
    // z w, which moves the 0.5 to the end.
    EXPECT_EQ(text, "ALL \"two words\" plain -5 4000000000 1 0 1.5 1E+10 0.3333333 1E-05 [0.5 -2] [1 2 3.25] "
                    "[0.1 0.2 0.3 0.5] [0.25 0.5 0.75 1] [255 0 0 255] [7 -8] [7 -8 9] [7 0 0]");

    // Readers see the written form directly, and the same values after a trip through text.
    TagLine back;
    ASSERT_TRUE(back.ParseFromLine(text));
    // The two lines differ in storage, since out still holds the quotes around "two words" and
    // back does not. GetArgString hides that difference, so the same checks and indexes serve
    // both.
    for (const TagLine* l : {&out, &back}) {
        SCOPED_TRACE(l == &out ? "written" : "parsed");
        std::string s;
        EXPECT_TRUE(l->GetArgString(0, s));
        EXPECT_EQ(s, "two words");
        int32_t i = 0;
        EXPECT_TRUE(l->GetArgInt(2, i));
        EXPECT_EQ(i, -5);
        uint32_t u = 0;
        EXPECT_TRUE(l->GetArgDword(3, u));
        EXPECT_EQ(u, 4000000000u);
        bool b = false;
        EXPECT_TRUE(l->GetArgBool(4, b));
        EXPECT_TRUE(b);
        EXPECT_TRUE(l->GetArgBool(5, b));
        EXPECT_FALSE(b);
        float f = 0;
        EXPECT_TRUE(l->GetArgFloat(7, f));
        EXPECT_FLOAT_EQ(f, 1e10f);
        EXPECT_TRUE(l->GetArgFloat(9, f));
        EXPECT_FLOAT_EQ(f, 0.00001f);
        platform::Vector2 v2;
        EXPECT_TRUE(l->GetArgVector2(10, v2));
        EXPECT_EQ(v2, platform::Vector2(0.5f, -2));
        platform::Vector3 v3;
        EXPECT_TRUE(l->GetArgVector3(11, v3));
        EXPECT_EQ(v3, platform::Vector3(1, 2, 3.25f));
        platform::Quaternion q;
        // The components have a squared length of 0.39, so getting them back unchanged shows that
        // the reader does not normalise unless asked.
        EXPECT_TRUE(l->GetArgQuaternion(12, q));
        EXPECT_EQ(q, platform::Quaternion(0.5f, 0.1f, 0.2f, 0.3f));
        platform::Color c;
        // No component is above 1, so these come back unscaled.
        EXPECT_TRUE(l->GetArgColor(13, c));
        EXPECT_EQ(c, platform::Color(0.25f, 0.5f, 0.75f, 1));
        EXPECT_TRUE(l->GetArgColor(14, c)); // written above 1: read back scaled to 0..1
        EXPECT_NEAR(c.r, 1.f, 1e-6);
        EXPECT_TRUE(l->GetArgColor(14, c, true));
        EXPECT_EQ(c, platform::Color(255, 0, 0, 255));
        // Integer groups have the same bracketed form as vectors, so the vector reader can read
        // them.
        EXPECT_TRUE(l->GetArgVector3(16, v3));
        EXPECT_EQ(v3, platform::Vector3(7, -8, 9));
    }
    // The parsed quoted argument lost its quotes, so it now writes out bare.
    back.ToString(text);
    // Parsing this text once more would give "two" and "words" as separate arguments and shift the
    // indexes after them by one.
    EXPECT_EQ(text.substr(0, 20), "ALL two words plain ");
}

TEST(TagLine, ParseFromLineSplitsNameAndArguments) {
    TagLine l("old");
    // The old name and argument must both be gone after a parse, even one that finds no token and
    // returns false.
    l.m_tags = {"x"};
    EXPECT_FALSE(l.ParseFromLine("   # only a remark"));
    EXPECT_EQ(l.m_name, "");
    EXPECT_TRUE(l.m_tags.empty());
    // The first token becomes the name and the rest the arguments. Quotes are dropped but brackets
    // are kept, because the compound readers look for them.
    EXPECT_TRUE(l.ParseFromLine("  KEY 'a b' [1 2] // remark"));
    EXPECT_EQ(l.m_name, "KEY");
    EXPECT_EQ(l.m_tags, (std::vector<std::string>{"a b", "[1 2]"}));
    // Clear drops the arguments only, so the line can be filled again under the same name.
    l.Clear();
    EXPECT_EQ(l.m_name, "KEY");
    EXPECT_EQ(l.argCount(), 0);
}

TEST(TagNode, LexicalRoutines) {
    EXPECT_TRUE(TagNode::IsWhiteSpace(0));
    EXPECT_TRUE(TagNode::IsWhiteSpace(30));
    // Unit 31 sits between two whitespace units but is not one itself, so it can be part of a
    // name.
    EXPECT_FALSE(TagNode::IsWhiteSpace(31));
    EXPECT_TRUE(TagNode::IsWhiteSpace(32));
    EXPECT_FALSE(TagNode::IsWhiteSpace(0xA0));
    for (char c : std::string("0123456789-.Eef"))
        EXPECT_TRUE(TagNode::IsFloatChar(c)) << c;
    for (char c : std::string("+xF ,"))
        EXPECT_FALSE(TagNode::IsFloatChar(c)) << c;

    using namespace std::string_literals;
    // The check stops at a zero unit, so the "!" behind it is not seen. Empty names and non-ASCII
    // letters are refused.
    for (auto [name, ok] :
         {std::pair{"Ab_9-z"s, true}, std::pair{""s, false}, std::pair{"a b"s, false},
          std::pair{"a.b"s, false}, std::pair{"ok\0!"s, true}, std::pair{"\xC3\xA9"s, false}})
        EXPECT_EQ(TagNode::IsValidTagName(name), ok) << name;

    // The text is cut at the first # or // outside double quotes, then trimmed at both ends.
    // Single quotes give no protection, so "a '#' b" is cut to "a '". A single slash is ordinary
    // text.
    for (auto [in, want] :
         {std::pair{"  a b  ", "a b"}, std::pair{"a # b", "a"}, std::pair{"a// b", "a"},
          std::pair{"a \"# //\" b # c", "a \"# //\" b"}, std::pair{"a '#' b", "a '"}, std::pair{"a /", "a /"},
          std::pair{"a / b", "a / b"}, std::pair{"# all", ""}, std::pair{"\t\r ", ""}})
        EXPECT_EQ(TagNode::CleanString(in), want) << in;

    // Only whitespace may come before the brace. A remark is not skipped, which is why a comment
    // between a nested header and its brace turns the header into a plain line.
    EXPECT_TRUE(TagNode::FindBeginBracket(" \n\t{ x"));
    EXPECT_FALSE(TagNode::FindBeginBracket(" // c\n{"));
    EXPECT_FALSE(TagNode::FindBeginBracket("  \n "));
    EXPECT_FALSE(TagNode::FindBeginBracket(""));

    // The sv suffix keeps the text after the embedded zero. Each call moves buf past the line it
    // returns.
    std::string_view buf = "one\r\n\n\rtwo\0three"sv;
    std::string used;
    EXPECT_EQ(TagNode::GetLine(buf, &used), "one");
    // The whole run of CR and LF is consumed with the line, so the blank lines in it are not
    // returned separately, and used receives exactly the text that was passed over.
    EXPECT_EQ(used, "one\r\n\n\r");
    EXPECT_EQ(TagNode::GetLine(buf, &used), "two");
    EXPECT_EQ(buf.size(), 6u); // the zero unit is not consumed
    // At a zero unit GetLine returns empty text without moving on. A caller has to step over the
    // zero itself, or a loop on buf would not end.
    EXPECT_EQ(TagNode::GetLine(buf), "");
    EXPECT_EQ(buf.size(), 6u);
    std::string_view empty;
    EXPECT_EQ(TagNode::GetLine(empty), "");

    // The stale entry shows that the output is cleared even when no token is found.
    std::vector<std::string> tokens{"stale"};
    EXPECT_FALSE(TagNode::TokenizeLine("  // nothing", tokens));
    EXPECT_TRUE(tokens.empty());
    // Inside one kind of quote the other kind is plain text, and a quote in the middle of a word,
    // as in i'j, does not open anything. Brackets stay in their token, quotes do not.
    EXPECT_TRUE(TagNode::TokenizeLine("a \"b 'c'\" 'd \"e' (f g) [h] i'j", tokens));
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b 'c'", "d \"e", "(f g)", "[h]", "i'j"}));
}
