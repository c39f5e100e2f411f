// UTF-8 <-> UTF-16 conversion and the code-unit comparison used for names.
#include <gtest/gtest.h>

#include "foundation/Utf16.h"

using Zuv::Utf16;

// Pins the conversions by exact code units and bytes, a round trip included, then the caseless
// comparison by pairs of UTF-8 strings that must or must not match.
TEST(Utf16, ConvertsBothWaysAndReplacesBadInput) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x8D"; // a é € snake
    const std::u16string units = Utf16::FromUtf8(text);
    // The snake is above 0xFFFF, so it takes a surrogate pair: 0x1F40D - 0x10000 = 0xF40D, whose
    // top ten bits give 0xD83D and low ten 0xDC0D.
    EXPECT_EQ(units, (std::u16string{u'a', 0xE9, 0x20AC, 0xD83D, 0xDC0D}));
    EXPECT_EQ(Utf16::ToUtf8(units), text);

    struct Case {
        std::string in;
        std::u16string want;
    };
    // Each byte that cannot be decoded becomes its own U+FFFD, so a cut-off E2 82 gives two and
    // the x after it survives.
    for (const Case& c : {Case{"\x80", u"\uFFFD"}, Case{"\xC3", u"\uFFFD"}, Case{"\xC0\xAF", u"\uFFFD\uFFFD"},
                          Case{"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, Case{"\xE2\x82x", u"\uFFFD\uFFFDx"},
                          Case{std::string("a\0b", 3), std::u16string(u"a\0b", 3)}})
        EXPECT_EQ(Utf16::FromUtf8(c.in), c.want);
    EXPECT_EQ(Utf16::ToUtf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");
}

TEST(Utf16, EqualsIgnoreCaseFoldsCommonScripts) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    for (auto [a, b, equal] :
         {Case{"Shop", "sHOP", true}, Case{"shop", "shops", false}, Case{"", "", true},
          Case{"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", true}, // été ÉTÉ
          Case{"\xD0\xB7\xD0\xB8\xD0\xBC\xD0\xB0", "\xD0\x97\xD0\x98\xD0\x9C\xD0\x90", true},
          Case{"\xCE\xB1", "\xCE\x91", true}, // α Α
          Case{"\xC5\x82", "\xC5\x81", true}, // ł Ł
          Case{"e", "\xC3\xA9", false}, Case{"\xF0\x9F\x90\x8D", "\xF0\x9F\x90\x8D", true}})
        EXPECT_EQ(Utf16::EqualsIgnoreCase(a, b), equal) << a << " / " << b;
}
