/*
 * Checks how RichText::Parse turns tagged text into a list of RichChar entries, each with a
 * codepoint or sprite index, a size scale and a colour. Size and colour tags add no entry and only
 * style what follows, a sprite tag becomes one entry, and malformed or unknown tags stay as
 * literal text. Plain flattens the list to a string so that a whole parse can be compared at once.
 */
#include "platform/ui/RichText.h"

#include <gtest/gtest.h>

#include <string>

using platform::Color;
using platform::RichChar;
using platform::RichText;

namespace {
std::string Plain(const std::vector<RichChar>& cs) {
    std::string s;
    // A zero codepoint stands for a sprite and non-ASCII becomes '?', so each entry yields exactly
    // one character and string positions match indexes in the list.
    for (auto& c : cs) s += c.codepoint ? char(c.codepoint < 128 ? c.codepoint : '?') : '#';
    return s;
}
} // namespace

TEST(RichText, TagsBecomeStylesAndBadTagsStayText) {
    struct Case {
        const char* in;
        const char* visible; // '#' marks an inline icon
    };
    for (auto [in, visible] : {Case{"plain", "plain"},
                               Case{"<size=150%>Big</size> small", "Big small"},
                               Case{"<color=#FF0000FF>red</color>", "red"},
                               Case{"<color=#00FF00>green</color>", "green"},
                               Case{"+<sprite=1>25", "+#25"},
                               Case{"<b>bold</b>", "bold"},
                               Case{"a < b > c", "a < b > c"},
                               Case{"<size=abc%>x", "<size=abc%>x"},
                               Case{"<color=#12>x", "<color=#12>x"},
                               Case{"<sprite=-1>", "<sprite=-1>"},
                               Case{"<unknown>x", "<unknown>x"},
                               Case{"open <size=50%", "open <size=50%"},
                               Case{"</size>stray", "stray"}}) {
        std::vector<RichChar> out;
        RichText::Parse(in, true, Color::White(), 40, out);
        EXPECT_EQ(Plain(out), visible) << in;
    }
}

TEST(RichText, NestedTagsRestoreTheOuterStyle) {
    std::vector<RichChar> out;
    RichText::Parse("a<size=200%>b<size=50%>c</size>d</size>e<color=#0000FFFF>f</color>g", true, Color::White(), 40,
                    out);
    ASSERT_EQ(Plain(out), "abcdefg");
    // Size scales multiply through the nesting: c sits at 2 * 0.5 = 1, and each closing tag
    // returns to the scale outside it, so d is back at 2 and e at 1.
    const float sizes[] = {1, 2, 1, 2, 1, 1, 1};
    for (size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i].sizeScale, sizes[i]) << i;
    EXPECT_EQ(out[5].color, Color(0, 0, 1, 1));
    EXPECT_EQ(out[6].color, Color::White());
    EXPECT_EQ(out[0].color, Color::White());
}

TEST(RichText, SpriteTagKeepsItsIndexAndPlainModeKeepsTags) {
    std::vector<RichChar> out;
    RichText::Parse("<size=50%><sprite=0></size>", true, Color::White(), 40, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].sprite, 0);
    EXPECT_FLOAT_EQ(out[0].sizeScale, 0.5f);
    RichText::Parse("<b>x</b>", false, Color::White(), 40, out);
    EXPECT_EQ(Plain(out), "<b>x</b>");
}

TEST(RichText, Utf8DecodesAndSurvivesBrokenBytes) {
    std::vector<RichChar> out;
    RichText::Parse("\xC3\xA9\xE2\x82\xAC", true, Color::White(), 40, out); // é €
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].codepoint, 0xE9u);
    EXPECT_EQ(out[1].codepoint, 0x20ACu);
    // The vector is reused and must hold only the new result: 'a' plus one entry for each of the
    // two leftover bytes makes three.
    RichText::Parse("a\xE2\x82", true, Color::White(), 40, out); // truncated sequence
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].codepoint, 0xFFFDu);
    EXPECT_EQ(RichText::StripTags("<color=#FFFFFFFF>Level</color> <size=80%>3</size>"), "Level 3");
}
