// The text table: loading the menu resource, escapes, duplicates, nested blocks, both table modes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"
#include "support/SceneFixture.h"
#include "ui/theLocalizer.h"

using Zuv::theLocalizer;

namespace {

// Points the packaged resources at a folder of the test's own texts.
class LocalizerTest : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        m_savedAssets = platform::Paths::AssetsPath();
        platform::Paths::SetAssetsPath(m_assets.path());
        WriteResource("Text/Eng/Menu", "MENU\n"
                                       "{\n"
                                       "MB_YES \"Yes\"\n"
                                       "MULTI \"Line one\\nLine two\" # escaped break\n"
                                       "TWICE \"first\"\n"
                                       "BARE\n"
                                       "SHOP\n"
                                       "{\n"
                                       "HIDDEN \"inside a nested block\"\n"
                                       "}\n"
                                       "TWICE 'second'\n"
                                       "BACKSLASH \"a\\\\n \\t b\"\n"
                                       "}\n");
    }
    void TearDown() override {
        theLocalizer::SetUseDictionary(true);
        SceneFixture::TearDown();
        platform::Paths::SetAssetsPath(m_savedAssets);
    }
    void WriteResource(const std::string& name, const std::string& text) {
        const std::string path = m_assets.File(name + ".txt");
        platform::Files::CreateDirectories(path.substr(0, path.rfind('/')));
        ASSERT_TRUE(platform::Files::WriteAllText(path, text));
    }

    testsupport::TempDir m_assets;
    std::string m_savedAssets;
};

} // namespace

TEST_F(LocalizerTest, LoadsTheMenuTableOnceAtCreation) {
    EXPECT_EQ(theLocalizer::I, nullptr);
    theLocalizer::Initialize();
    theLocalizer* loc = theLocalizer::I;
    ASSERT_NE(loc, nullptr);
    EXPECT_EQ(loc->gameObject().name(), "theLocalizer");
    EXPECT_EQ(loc->GetText("MB_YES"), "Yes");
    EXPECT_EQ(loc->GetText("MULTI"), "Line one\nLine two");
    EXPECT_EQ(loc->GetText("TWICE"), "second");          // a later line replaces the earlier text
    EXPECT_EQ(loc->GetText("BARE"), "");                 // no argument: the empty string
    EXPECT_EQ(loc->GetText("HIDDEN"), "");               // nested blocks are not in the table
    EXPECT_EQ(loc->GetText("SHOP"), "");                 // nor is the block's own header
    EXPECT_EQ(loc->GetText("mb_yes"), "");               // keys compare exactly
    EXPECT_EQ(loc->GetText("BACKSLASH"), "a\\\n \\t b"); // only backslash-n is an escape

    // A second call, or a second component, leaves the live instance alone.
    theLocalizer::Initialize();
    auto* extra = platform::GameObject::Create("another")->AddComponent<theLocalizer>();
    platform::Ref<platform::GameObject> extraObject(&extra->gameObject());
    Step();
    EXPECT_FALSE(extraObject);
    EXPECT_EQ(theLocalizer::I, loc);
    EXPECT_EQ(engine->FindObjectsOfType<theLocalizer>().size(), 1u);

    // It survives a scene load.
    engine->scenes().RegisterScene("Empty", [] {});
    engine->scenes().LoadScene("Empty");
    Step(2);
    EXPECT_EQ(theLocalizer::I, loc);
    EXPECT_EQ(loc->GetText("MB_YES"), "Yes");
}

TEST_F(LocalizerTest, AddReportsWhatItReadAndPreviewCollectsInstead) {
    WriteResource("Text/Broken", "MENU\n{\nEARLY \"parsed before the fault\"\nS a b\n{\n}\n}\n");
    WriteResource("Text/NoLines", "MENU\n{\nS\n{\nK v\n}\n}\n");
    WriteResource("Text/Preview", "P\n{\nK1 \"one\\ntwo\"\nK2\n}\n");
    theLocalizer::Initialize();
    theLocalizer& loc = *theLocalizer::I;

    EXPECT_FALSE(loc.Add("Text/Missing", false));
    EXPECT_FALSE(loc.Add("Text/Broken", false));
    EXPECT_EQ(loc.GetText("EARLY"), ""); // nothing is taken from a document that failed
    EXPECT_FALSE(loc.Add("Text/NoLines", false));
    EXPECT_EQ(loc.GetText("K"), "");

    EXPECT_TRUE(loc.Add("Text/Preview", true));
    ASSERT_EQ(loc.m_tempList.size(), 2u);
    EXPECT_EQ(loc.m_tempList[0].m_tag, "K1");
    EXPECT_EQ(loc.m_tempList[0].m_text, "one\\ntwo"); // preview keeps the text as written
    EXPECT_EQ(loc.m_tempList[1].m_text, "");
    EXPECT_EQ(loc.GetText("K1"), "");

    EXPECT_TRUE(loc.Add("Text/Preview", false));
    EXPECT_EQ(loc.GetText("K1"), "one\ntwo");
}

TEST_F(LocalizerTest, SwitchingTablesAfterLoadingMakesLookupsMiss) {
    theLocalizer::Initialize();
    theLocalizer& loc = *theLocalizer::I;
    ASSERT_EQ(loc.GetText("MB_YES"), "Yes");
    theLocalizer::SetUseDictionary(false);
    EXPECT_FALSE(theLocalizer::UseDictionary());
    EXPECT_EQ(loc.GetText("MB_YES"), "");
    loc.AddText("MB_YES", "Hash");
    EXPECT_EQ(loc.GetText("MB_YES"), "Hash");
    theLocalizer::SetUseDictionary(true);
    EXPECT_EQ(loc.GetText("MB_YES"), "Yes");
}

TEST_F(LocalizerTest, PackagedMenuHasEveryMessageBoxCaption) {
    platform::Paths::SetAssetsPath(m_savedAssets);
    theLocalizer::Initialize();
    const char* keys[] = {"MB_YES",      "MB_NO",    "MB_OK",    "MB_CANCEL", "MB_QUIT",
                          "MB_CONTINUE", "MB_RETRY", "MB_LATER", "MB_RATE",   "MB_WATCH"};
    for (const char* key : keys)
        EXPECT_FALSE(theLocalizer::I->GetText(key).empty()) << key;
    EXPECT_EQ(theLocalizer::I->GetText("MB_OK"), "OK");
}
