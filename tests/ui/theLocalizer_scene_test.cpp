// The text table: loading the menu resource, escapes, duplicates, nested blocks, both table modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Label.h"
#include "platform/storage/Paths.h"
#include "support/SceneFixture.h"
#include "ui/ZuvLocalizedText.h"
#include "ui/theLocalizer.h"

using Zuv::theLocalizer;

namespace {

// Points the packaged resources at a folder of the test's own texts.
class LocalizerTest : public testsupport::SceneFixture {
protected:
    // The resource folder is redirected before any test calls Initialize, because the table is
    // read when the localizer is created. The old path is saved first, since one test goes back to
    // the packaged texts. The menu text holds one entry for each parsing case: an escape with a
    // comment, a duplicate key, a key without text, a nested block and doubled backslashes.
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
    // Resource names carry no extension, so .txt is added here, and the parent folders are created
    // first. A failed ASSERT leaves only this helper; the calling test carries on.
    void WriteResource(const std::string& name, const std::string& text) {
        const std::string path = m_assets.File(name + ".txt");
        platform::Files::CreateDirectories(path.substr(0, path.rfind('/')));
        ASSERT_TRUE(platform::Files::WriteAllText(path, text));
    }

    testsupport::TempDir m_assets;
    std::string m_savedAssets; // the packaged texts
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
    // The file holds a, two backslashes, n. The first backslash stays and the second joins the n
    // to form a line break, while backslash-t passes through unchanged.
    EXPECT_EQ(loc->GetText("BACKSLASH"), "a\\\n \\t b"); // only backslash-n is an escape

    // A second call, or a second component, leaves the live instance alone.
    theLocalizer::Initialize();
    auto* extra = platform::GameObject::Create("another")->AddComponent<theLocalizer>();
    // The Ref is taken before the Step, because the extra component's object is gone afterwards
    // and the raw pointer may no longer be used.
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

// Add returns false for a missing resource, a document that fails to parse, and one whose block
// has no lines of its own. With the second argument true, entries go to m_tempList and the live
// table is not touched.
TEST_F(LocalizerTest, AddReportsWhatItReadAndPreviewCollectsInstead) {
    WriteResource("Text/Broken", "MENU\n{\nEARLY \"parsed before the fault\"\nS a b\n{\n}\n}\n");
    // The only line, K, sits in the nested block S. Nested blocks are skipped, so nothing is left
    // to load and Add reports false.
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

    // The same resource loaded for real now reaches the table, and only on this path does the
    // escape become a line break.
    EXPECT_TRUE(loc.Add("Text/Preview", false));
    EXPECT_EQ(loc.GetText("K1"), "one\ntwo");
}

// The two modes keep separate tables, and switching copies nothing across. AddText writes to the
// table in use, so "Hash" lands in one while "Yes" survives in the other. The mode is static, not
// held per instance, so the test switches it back.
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

// Checks the shipped texts, so the saved path must be put back before Initialize reads the menu.
// GetText returns an empty string for an unknown key, so the loop catches absent captions as well
// as blank ones.
TEST_F(LocalizerTest, PackagedMenuHasEveryMessageBoxCaption) {
    platform::Paths::SetAssetsPath(m_savedAssets);
    theLocalizer::Initialize();
    const char* keys[] = {"MB_YES",      "MB_NO",    "MB_OK",    "MB_CANCEL", "MB_QUIT",
                          "MB_CONTINUE", "MB_RETRY", "MB_LATER", "MB_RATE",   "MB_WATCH"};
    for (const char* key : keys)
        EXPECT_FALSE(theLocalizer::I->GetText(key).empty()) << key;
    EXPECT_EQ(theLocalizer::I->GetText("MB_OK"), "OK");
}

// Both functions are static and work on their arguments alone, so the tables need neither the
// fixture nor the real environment.
TEST(LocalizerLanguages, DeviceLocaleAndTagsPickATable) {
    using platform::Device;
    // The columns follow the argument order. A null stands for an unset variable, and the empty
    // LC_ALL in the second row counts as unset too. The encoding and modifier are cut off and the
    // underscore becomes a hyphen: pt_BR.UTF-8@x gives pt-BR.
    struct Case {
        const char *lcAll, *lcMessages, *lang, *languageList;
        std::vector<std::string> tags;
    } cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", nullptr, {"de-DE"}},
        {"", "ja_JP.UTF-8", "en_US.UTF-8", nullptr, {"ja-JP"}},         // LC_MESSAGES before LANG
        {"pt_BR.UTF-8@x", "fr_FR", "en_US", nullptr, {"pt-BR"}},         // LC_ALL before both
        {nullptr, nullptr, "de_DE.UTF-8", "en_US:en", {"de-DE", "en-US", "en"}}, // the locale before LANGUAGE
        {nullptr, nullptr, "C.UTF-8", "fr", {}},                            // the C locale asks for none
        {nullptr, nullptr, nullptr, "ko:ja", {"ko", "ja"}},
        {nullptr, nullptr, nullptr, nullptr, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Device::LanguagesFromLocale(c.lcAll, c.lcMessages, c.lang, c.languageList), c.tags)
            << (c.lang ? c.lang : "-");

    // Tags are tried in order and the first one with a table wins: xx is skipped for it-IT, and
    // en-GB beats the later de. Region and letter case do not matter, so ZH_cn gives Zho. An empty
    // list, or one without a match, gives Eng.
    struct Match {
        std::vector<std::string> tags;
        const char* code;
    } matches[] = {
        {{"de-AT"}, "Deu"}, {{"pt-PT"}, "Por"}, {{"zh-TW"}, "Zho"}, {{"ZH_cn"}, "Zho"}, {{"ja-JP"}, "Jpn"},
        {{"xx", "it-IT"}, "Ita"}, {{"sv-SE"}, "Eng"}, {{}, "Eng"}, {{"en-GB", "de"}, "Eng"},
    };
    for (const Match& m : matches) EXPECT_STREQ(theLocalizer::MatchLanguage(m.tags), m.code) << m.code;
}

TEST_F(LocalizerTest, LanguageOverEnglishFallsBackPerKeyAndSwitchesBoundLabelsAtOnce) {
    // The German table has just two keys, so MULTI must come from English. The file and the
    // preferred languages have to be in place before Initialize, which picks and loads the
    // language.
    WriteResource("Text/Deu/Menu", "MENU\n{\nMB_YES \"Ja\"\nTWICE \"zweimal\"\n}\n");
    platform::Device::Get().SetPreferredLanguages({"de-CH", "en"});
    std::vector<std::string> warnings;
    platform::Log::SetEnabled(true);
    // The callback holds a reference to the local warnings list, so it has to be removed before
    // the list goes out of scope. Removing it right after Initialize also limits the count to
    // warnings from loading.
    platform::Log::SetCapture([&](platform::LogLevel level, std::string_view line) {
        if (level == platform::LogLevel::Warning) warnings.emplace_back(line);
    });
    theLocalizer::Initialize();
    platform::Log::SetCapture(nullptr);
    platform::Log::SetEnabled(false);
    theLocalizer& loc = *theLocalizer::I;
    EXPECT_EQ(loc.language(), "Deu");
    EXPECT_EQ(loc.GetText("MB_YES"), "Ja");
    EXPECT_EQ(loc.GetText("MULTI"), "Line one\nLine two"); // missing in German: the English text
    // One line for each key German lacks, naming it.
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& w) { return w.find("MULTI") != std::string::npos; }),
              1);

    auto* label = platform::GameObject::Create("Label")->AddComponent<platform::Label>();
    Zuv::ZuvLocalizedText::Set(label, "MB_YES");
    EXPECT_EQ(label->text(), "Ja");
    // The last argument is shown when the key is in neither table. Binding the label to MB_YES
    // again afterwards gives the language switches below something to change.
    Zuv::ZuvLocalizedText::Set(label, "NO_SUCH_KEY", {}, "Fallback");
    EXPECT_EQ(label->text(), "Fallback");
    Zuv::ZuvLocalizedText::Set(label, "MB_YES");

    // The player's choice wins over the device, applies at once and is remembered.
    loc.SetLanguage("Eng");
    EXPECT_EQ(label->text(), "Yes");
    EXPECT_EQ(platform::Prefs::GetString(theLocalizer::LANGUAGE_PREF), "Eng");
    // An empty code drops the player's choice, so the device's de-CH picks German again. No Step
    // runs between the calls, so bound labels must update inside SetLanguage itself.
    loc.SetLanguage(""); // back to the device's language
    EXPECT_EQ(label->text(), "Ja");
    loc.SetLanguage("Eng");
    // The added text shows that LoadLanguage rebuilds the table instead of merging into it:
    // "changed" is gone and the file's "Yes" is back. For the unknown code, language() reports
    // Eng, not Xyz.
    loc.AddText("MB_YES", "changed");
    loc.LoadLanguage("Xyz"); // an unknown table: English alone
    EXPECT_EQ(loc.language(), "Eng");
    EXPECT_EQ(loc.GetText("MB_YES"), "Yes");
}
