// Parsing whole tag-format documents, and the lookups by path, name and attribute.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "foundation/TagFile.h"
#include "support/SceneFixture.h"

using Zuv::TagDir;
using Zuv::TagFile;
using Zuv::TagLine;
using Zuv::TagNode;

namespace {

// The tree in one line: dir "NAME:attr{child child}", line "name(arg|arg)". Also checks that every
// node's parent link and the document order of nodes() agree with lines() and dirs().
std::string Dump(const TagDir& d) {
    std::string s = d.m_name;
    // A directory without an attribute prints no colon, while an empty attribute would print
    // "NAME:", so the two stay distinct in the expected trees.
    if (d.m_attribute) s += ":" + *d.m_attribute;
    s += "{";
    // Two cursors run over lines() and dirs() while nodes() is walked in document order. Each node
    // has to be the next unclaimed entry of its own kind: for children A, SUB, B the matches are
    // lines()[0], dirs()[0], lines()[1].
    size_t li = 0, di = 0;
    for (size_t i = 0; i < d.nodes().size(); ++i) {
        const TagNode* n = d.nodes()[i];
        if (i) s += " ";
        EXPECT_EQ(n->parent(), &d) << "parent link of " << n->m_name;
        if (n->type() == Zuv::TYPE_TAGLINE) {
            // ASSERT_LT needs a function returning void, so the bound is checked with EXPECT_LT
            // and tested again before indexing.
            EXPECT_LT(li, d.lines().size());
            if (li < d.lines().size()) {
                EXPECT_EQ(n, d.lines()[li].get());
            }
            ++li;
            auto* l = static_cast<const TagLine*>(n);
            s += l->m_name + "(";
            for (size_t a = 0; a < l->m_tags.size(); ++a)
                s += (a ? "|" : "") + l->m_tags[a];
            s += ")";
        } else {
            EXPECT_LT(di, d.dirs().size());
            if (di < d.dirs().size()) {
                EXPECT_EQ(n, d.dirs()[di].get());
            }
            ++di;
            // One call per nesting level, so Dump suits small trees only; the deep nesting test
            // counts levels with a loop instead.
            s += Dump(*static_cast<const TagDir*>(n));
        }
    }
    // Both cursors must have reached the end, which catches a line or directory that is in its own
    // list but absent from nodes().
    EXPECT_EQ(li, d.lines().size());
    EXPECT_EQ(di, d.dirs().size());
    return s + "}";
}

// TEXTS becomes the root itself, not a child of it. The last "}" closes the root's block, so the
// AFTER line lies outside anything the parser reads. The bracketed colour stays a single argument,
// brackets included.
const char* WORKED_DOCUMENT = "TEXTS\n"
                              "{\n"
                              "// the menu texts\n"
                              "PLAY \"Play now\" # shown on the home page\n"
                              "SPEED 1.5\n"
                              "COLOR [255 128 0 255]\n"
                              "SHOP main\n"
                              "{\n"
                              "ITEM 'Red hat' 10 YES\n"
                              "}\n"
                              "}\n"
                              "AFTER never read\n";

} // namespace

TEST(TagFile, ParsesDocumentsAndFailsOnMalformedOnes) {
    struct Case {
        const char* what;
        // A std::string rather than a char pointer, because some cases contain zero units. The s
        // suffix on those literals keeps the full length, where a plain literal would be cut at
        // the first zero.
        std::string text;
        bool ok;
        const char* tree;
    };
    using namespace std::string_literals;
    // The expected tree is given for failures too. A rejected header leaves the default root
    // "TagFile{}", while a failure after the header keeps the root's name and the nodes read so
    // far. In "comment between nested header and brace", S is not directly followed by "{", so S
    // and "{" become ordinary lines, the first "}" closes R, and Y is not reached.
    const Case cases[] = {
        {"worked document", WORKED_DOCUMENT, true,
         "TEXTS{PLAY(Play now) SPEED(1.5) COLOR([255 128 0 255]) SHOP:main{ITEM(Red hat|10|YES)}}"},
        {"empty text", "", false, "TagFile{}"},
        {"empty first line", "\nR\n{\nA 1\n}\n", false, "TagFile{}"},
        {"comment before the header", "// c\nR\n{\nA 1\n}\n", false, "TagFile{}"},
        {"header of three words", "R a b\n{\n}\n", false, "TagFile{}"},
        {"header not a tag name", "R!\n{\n}\n", false, "TagFile{}"},
        {"non-ASCII header", "\xD0\xA2\xD0\x95\xD0\x9A\xD0\xA1\xD0\xA2\n{\n}\n", false, "TagFile{}"},
        {"header without a block", "R\nA 1\n{\n", false, "R{}"},
        {"header then nothing", "R\n// only a remark\n", false, "R{}"},
        {"header attribute, junk after the brace", "R attr\n{ junk\nA 1\n}\n", true, "R:attr{A(1)}"},
        {"comment between nested header and brace", "R\n{\nS\n// c\n{\nX 1\n}\nY 2\n}\n", true,
         "R{S() {() X(1)}"},
        {"brace on the header's own line", "R\n{\nS {\nX 1\n}\nY 2\n", true, "R{S({) X(1)}"},
        {"hash in double quotes is text", "R\n{\nA \"x # y\" z\n}\n", true, "R{A(x # y|z)}"},
        {"hash in single quotes is a comment", "R\n{\nA 'x # y' z\n}\n", true, "R{A(x)}"},
        {"double quote inside a word", "R\n{\nA ab\"c d\"e\n}\n", true, "R{A(ab\"c|d\"e)}"},
        {"brackets do not nest", "R\n{\nA (1 (2) 3)\n}\n", true, "R{A((1 (2)|3))}"},
        {"quoted and bracketed tokens need no space", "R\n{\nA \"x\"y[1 2]z\n}\n", true, "R{A(x|y[1|2]z)}"},
        {"unclosed quote and bracket read to the end", "R\n{\nA \"abc def\nB [1 2\n}\n", true,
         "R{A(abc def) B([1 2)}"},
        {"text ends inside blocks", "R\n{\nA 1\nS\n{\nB 2", true, "R{A(1) S{B(2)}}"},
        {"nested header of three words fails, earlier nodes stay", "R\n{\nA 1\nS a b\n{\nB 2\n}\n}\n", false,
         "R{A(1)}"},
        {"a line name may be quoted text", "R\n{\n\"my key\" v\n}\n", true, "R{my key(v)}"},
        {"CR, LF and runs of empty lines", "R\r\n{\r\r\n\nA 1\n\r\n  }  \n", true, "R{A(1)}"},
        {"slash at the end is text, two start a comment", "R\n{\nA b/\nB http://x\n}\n", true,
         "R{A(b/) B(http:)}"},
        {"unit 30 is whitespace, 31 is not",
         "R\n{\nA\x1e"
         "1\nB\x1f"
         "1\n}\n",
         true,
         "R{A(1) B\x1f"
         "1()}"},
        {"a zero unit ends a line", "R\n{\nA 1\0B 2\n}\n"s, true, "R{A(1) B(2)}"},
        {"a zero unit before the header", "\0R\n{\n}\n"s, false, "TagFile{}"},
        {"zero units only", "\0\0\0"s, false, "TagFile{}"},
        {"text ends at a zero unit", "R\n{\nA\0"s, true, "R{A()}"},
        {"UTF-8 names and texts", "R\n{\n\xD0\x9C\xD0\xB8\xD1\x80 \"\xC3\xA9t\xC3\xA9 # x\"\n}\n", true,
         "R{\xD0\x9C\xD0\xB8\xD1\x80(\xC3\xA9t\xC3\xA9 # x)}"},
    };
    for (const Case& c : cases) {
        TagFile file;
        // LoadFromData returns true on failure, the reverse of the TagLine readers, hence the
        // negation in the next check.
        const bool failed = file.LoadFromData(c.text);
        EXPECT_EQ(!failed, c.ok) << c.what;
        EXPECT_EQ(Dump(file.root()), c.tree) << c.what;
        EXPECT_EQ(file.root().parent(), nullptr) << c.what;
    }
}

TEST(TagFile, WorkedDocumentLookups) {
    TagFile file;
    ASSERT_FALSE(file.LoadFromData(WORKED_DOCUMENT));
    TagDir* shop = file.GetDir("SHOP");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(file.GetDir("shop", "MAIN"), shop);
    EXPECT_EQ(file.GetDir("SHOP", "other"), nullptr);
    // A trailing separator of either kind adds no further segment, so the path still names SHOP
    // and the attribute is checked against SHOP.
    EXPECT_EQ(file.GetDir("SHOP/"), shop);
    EXPECT_EQ(file.GetDir("SHOP\\", "main"), shop);
    EXPECT_EQ(file.GetDir("SHOP/", "x"), nullptr);
    // An empty path names the root, and an attribute given with it is still compared.
    EXPECT_EQ(file.GetDir(""), &file.root());
    EXPECT_EQ(file.GetDir("", "main"), nullptr); // the root has no attribute

    // The last segment is the line's name and those before it are directories. Directories match
    // whatever the case, lines do not, so "shop\\ITEM" is found and "SHOP/item" is not.
    TagLine* item = file.GetTag("SHOP/ITEM");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->parent(), shop);
    EXPECT_EQ(file.GetTag("shop\\ITEM"), item);
    EXPECT_EQ(file.GetTag("SHOP/item"), nullptr); // line names compare exactly
    EXPECT_EQ(file.root().GetTag("play"), nullptr);
    EXPECT_NE(file.GetTag("PLAY"), nullptr);
    // With nothing after the separator the line name is empty, and no line matches it.
    EXPECT_EQ(file.GetTag("SHOP/"), nullptr);
    EXPECT_EQ(file.GetTag(""), nullptr);
    EXPECT_EQ(file.GetTag("NOPE/ITEM"), nullptr);
    EXPECT_EQ(file.GetTag("AFTER"), nullptr);

    std::string text;
    file.GetTag("PLAY")->ToString(text);
    // The parser removed the quotes around "Play now", so the line is written without them.
    EXPECT_EQ(text, "PLAY Play now");
    float speed = 0;
    EXPECT_TRUE(file.GetTag("SPEED")->GetArgFloat(0, speed));
    EXPECT_FLOAT_EQ(speed, 1.5f);
    platform::Color color;
    // With false the components are scaled to 0..1: 128 / 255 is about 0.50196, which the wider
    // tolerance on green allows for.
    EXPECT_TRUE(file.GetTag("COLOR")->GetArgColor(0, color, false));
    EXPECT_NEAR(color.r, 1.f, 1e-5);
    EXPECT_NEAR(color.g, 0.502f, 1e-3);
    EXPECT_NEAR(color.b, 0.f, 1e-6);
    EXPECT_NEAR(color.a, 1.f, 1e-5);
    bool yes = false;
    // Index 0 is the first argument after the name: Red hat is 0, 10 is 1 and YES is 2.
    EXPECT_TRUE(item->GetArgBool(2, yes));
    EXPECT_TRUE(yes);
}

TEST(TagFile, NestedPathsAndNextLookupsSkipOtherNames) {
    TagFile file;
    // The root holds directories A x, A y, C and a Y, then lines L, M, l and L. Both of the first
    // two have a B with an L inside, so the value of L tells which branch a path took.
    ASSERT_FALSE(file.LoadFromData("R\n{\n"
                                   "A x\n{\nB\n{\nL 1\n}\n}\n"
                                   "A y\n{\nB\n{\nL 2\n}\n}\n"
                                   "C\n{\n}\n"
                                   "a Y\n{\n}\n"
                                   "L 1\nM 0\nl 2\nL 3\n"
                                   "}\n"));
    // Inner segments take the first directory of that name, whatever the attribute.
    TagDir* ab = file.GetDir("A/B");
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(ab->parent(), file.GetDir("A", "x"));
    EXPECT_EQ(file.GetTag("a/b/L")->m_tags[0], "1");
    // C is a child of the root, and a path goes only downwards from where it has got to.
    EXPECT_EQ(file.GetDir("A/B/C"), nullptr);

    TagDir* ax = file.GetDir("A");
    // The next directory is a later sibling with the same name, ignoring case. From A x that is A
    // y, and from there the search passes over C to reach a Y.
    TagDir* ay = TagFile::GetNextDir(ax);
    ASSERT_NE(ay, nullptr);
    EXPECT_EQ(ay->m_attribute, "y");
    TagDir* lowerA = TagFile::GetNextDir(ay);
    ASSERT_NE(lowerA, nullptr);
    EXPECT_EQ(lowerA->m_name, "a");
    // The attribute also ignores case, so "Y" stops at A y before reaching a Y.
    EXPECT_EQ(TagFile::GetNextDir(ax, "Y"), ay);
    EXPECT_EQ(TagFile::GetNextDir(ay, "nope"), nullptr);
    EXPECT_EQ(TagFile::GetNextDir(lowerA), nullptr);
    EXPECT_EQ(TagFile::GetNextDir(nullptr), nullptr);
    EXPECT_EQ(file.root().GetNextDir(ab), nullptr); // not a child of the root
    // The root has no parent, so there are no siblings to search.
    EXPECT_EQ(TagFile::GetNextDir(&file.root()), nullptr);

    TagLine* l1 = file.root().GetTag("L");
    TagLine* l2 = TagFile::GetNextTag(l1);
    ASSERT_NE(l2, nullptr);
    EXPECT_EQ(l2->m_name, "l"); // next lines match ignoring case
    TagLine* l3 = TagFile::GetNextTag(l2);
    ASSERT_NE(l3, nullptr);
    EXPECT_EQ(l3->m_tags[0], "3");
    EXPECT_EQ(TagFile::GetNextTag(l3), nullptr);
    EXPECT_EQ(file.root().GetNextTag(file.GetTag("A/B/L")), nullptr);
}

TEST(TagFile, NamesAndAttributesIgnoreCaseBeyondAscii) {
    TagFile file;
    // The names and attributes are UTF-8 bytes, so ignoring case takes decoding to characters;
    // byte-wise ASCII folding would miss both matches below.
    ASSERT_FALSE(
        file.LoadFromData("R\n{\nS \xC3\xA9t\xC3\xA9\n{\n}\nT \xD0\xB7\xD0\xB8\xD0\xBC\xD0\xB0\n{\n}\n}\n"));
    EXPECT_NE(file.GetDir("s", "\xC3\x89T\xC3\x89"), nullptr);                // été / ÉTÉ
    EXPECT_NE(file.GetDir("T", "\xD0\x97\xD0\x98\xD0\x9C\xD0\x90"), nullptr); // зима / ЗИМА
    // Only case is ignored: the accented letters stay different from plain e.
    EXPECT_EQ(file.GetDir("S", "ete"), nullptr);
}

TEST(TagFile, EditingKeepsParentsAndOrder) {
    TagDir root("ROOT");
    // The references returned here are used after further nodes are added, so adding to a
    // directory must not move the nodes it already holds.
    TagLine& a = root.AddLine("A");
    TagDir& sub = root.AddDir("SUB", "x");
    TagLine& b = root.AddLine("B");
    sub.AddLine("C").AddTagInt(3);
    EXPECT_EQ(Dump(root), "ROOT{A() SUB:x{C(3)} B()}");
    EXPECT_EQ(a.parent(), &root);
    EXPECT_EQ(root.GetDir("sub", "X"), &sub);

    // It has the same name as b, which shows that removal goes by address and not by name.
    TagLine stranger("B");
    root.RemoveLine(&stranger); // not in this directory: nothing happens
    // The directory owns its nodes, so b and sub must not be used once they have been removed.
    root.RemoveLine(&b);
    root.RemoveDir(&sub);
    EXPECT_EQ(Dump(root), "ROOT{A()}");
    root.Clear();
    EXPECT_EQ(Dump(root), "ROOT{}");
}

TEST(TagFile, ReloadingReplacesTheTreeAndMissingSourcesFail) {
    testsupport::TempDir dir;
    const std::string path = dir.File("doc.txt");
    {
        // The inner block closes the stream, so the bytes are written out before Load opens the
        // file.
        std::ofstream out(path, std::ios::binary);
        // The mark has its own literal because a hex escape takes in every hex digit that follows,
        // and the D of DOC is one.
        out << "\xEF\xBB\xBF"
            << "DOC\n{\nA 1\n}\n"; // a UTF-8 byte-order mark is not part of the text
    }
    TagFile file;
    EXPECT_FALSE(file.Load(path));
    EXPECT_EQ(Dump(file.root()), "DOC{A(1)}");
    EXPECT_TRUE(file.Load(dir.File("missing.txt")));
    // A failed load has already dropped the old children, but the root keeps the name DOC.
    EXPECT_EQ(Dump(file.root()), "DOC{}");
    EXPECT_TRUE(file.LoadResource(std::optional<std::string>()));
    EXPECT_TRUE(file.LoadResource("Text/NoSuchResource"));

    {
        std::ofstream out(path, std::ios::binary);
        // Each unit is written low byte first to match the FF FE mark, so é goes out as E9 00 and
        // must come back as the UTF-8 bytes C3 A9. The view ends at the terminating zero, which is
        // therefore not written.
        const char16_t text[] = u"U16 a\n{\nK \"\u00e9\"\n}\n";
        out << "\xFF\xFE";
        for (char16_t c : std::u16string_view(text))
            out.put(char(c & 0xFF)).put(char(c >> 8));
    }
    EXPECT_FALSE(file.Load(path));
    EXPECT_EQ(Dump(file.root()), "U16:a{K(\xC3\xA9)}");
}

TEST(TagFile, DeepNestingNeitherRecursesNorOverflows) {
    std::string text = "R\n{\n";
    for (int i = 0; i < 200000; ++i)
        text += "D\n{\n";
    TagFile file;
    // No block is closed, and that is accepted because text may end inside blocks. When the test
    // ends, destroying the file must also get through this depth without exhausting the stack.
    EXPECT_FALSE(file.LoadFromData(text));
    const TagDir* d = &file.root();
    int depth = 0;
    // Each directory has at most one child directory, so following the first one visits the whole
    // chain.
    while (!d->dirs().empty())
        d = d->dirs().front().get(), ++depth;
    EXPECT_EQ(depth, 200000);
}
