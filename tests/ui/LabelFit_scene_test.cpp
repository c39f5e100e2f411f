// Every text table against the game's own layout: the table parses, has exactly the English keys with
// the same placeholders, and every label's text fits its box when laid out with the real fonts at the
// reference size (no word cut in two, no extra line, no character the fonts cannot draw).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "fx/ZuvTextPopup.h"
#include "fx/ZuvTextPopupHandler.h"
#include "foundation/TagFile.h"
#include "gameplay/SDLevelManager.h"
#include "gameplay/SDPlayer.h"
#include "gameplay/SDSnakeMovement.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "progress/UserStorage.h"
#include "scenes/BootScenes.h"
#include "scenes/GameScenes.h"
#include "scenes/IngameScene.h"
#include "services/ZuvAdsNotice.h"
#include "support/GameSceneFixture.h"
#include "services/MenuSystem.h"
#include "ui/SkinNode.h"
#include "ui/UIHandler.h"
#include "ui/UILeaderboard.h"
#include "ui/UILanguage.h"
#include "ui/UISettings.h"
#include "ui/UISkins.h"
#include "ui/StatusNotice.h"
#include "ui/UITextPopupMenu.h"
#include "ui/UIZuvMessageBox.h"
#include "ui/UIZuvRatePopup.h"
#include "ui/FontStack.h"
#include "ui/ZuvLocalizedText.h"
#include "ui/ZuvText.h"
#include "ui/theLocalizer.h"

using namespace platform;
using namespace Zuv;

namespace {

// The keys of one table in document order (duplicates kept, so a repeated key shows).
std::vector<std::pair<std::string, std::string>> Lines(const std::string& code, bool& parsed) {
    TagFile file;
    // LoadResource returns a true value on failure, hence the negation.
    parsed = !file.LoadResource(theLocalizer::TablePath(code));
    std::vector<std::pair<std::string, std::string>> out;
    std::string text;
    for (const auto& line : file.root().lines()) {
        line->GetArgString(0, text);
        out.emplace_back(line->m_name, text);
    }
    return out;
}

// Expects valid UTF-8: the lead byte gives the length and its mask. For C3 A9, n is 2 and the mask
// 0x1F, so 3 shifted by six bits plus 0x29 gives U+00E9. The bounds check stops a sequence cut off
// at the end from reading past the string.
std::vector<uint32_t> Utf8Codepoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n && i + size_t(k) < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
        out.push_back(cp);
        i += size_t(n);
    }
    return out;
}

// A set, so a translation may reorder or repeat its placeholders but not drop or add one. Only a
// single digit counts: "{10}" is not found.
std::set<std::string> Placeholders(const std::string& text) {
    std::set<std::string> out;
    // "{0}".."{9}"; a plain scan (std::regex warns under the sanitizer build's optimiser)
    for (size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] == '{' && text[i + 1] >= '0' && text[i + 1] <= '9' && text[i + 2] == '}')
            out.insert(text.substr(i, 3));
    return out;
}

// Why the label's text does not fit its box, or "".
std::string FitProblem(Label& l) {
    // The label is laid out afresh first, because its text may just have changed and the
    // measurements below must belong to it.
    l.Rebuild();
    // Dividing by the scale turns the world size into the label's own units: 50 high at scale 0.5
    // is a box of 100. The vertical scale serves both axes, so this relies on uniform scaling; the
    // lower limit avoids a division by zero.
    const Vector2 box = l.rectTransform()->worldRect().size / std::max(1e-6f, std::fabs(l.rectTransform()->worldScale().y));
    const Vector2 used = l.preferredSize();
    std::ostringstream why;
    if (l.splitWord()) why << "a word is wider than the box; ";
    // One unit of slack on each axis keeps rounding in the layout from counting as an overflow.
    if (used.x > box.x + 1) why << "text " << used.x << " wide in a box of " << box.x << "; ";
    if (used.y > box.y + 1) why << l.lineCount() << " lines, " << used.y << " high in a box of " << box.y << "; ";
    const FontPtr font = l.bold ? Font::DefaultBold() : Font::Default();
    for (const RichChar& c : l.characters())
        if (c.codepoint > ' ' && !font->HasGlyph(c.codepoint)) {
            // Only the first missing character is named, so a text in a script the font lacks
            // gives one short message.
            why << "no glyph for U+" << std::hex << c.codepoint << std::dec << "; ";
            break;
        }
    return why.str();
}

std::string PathOf(const GameObject& go) {
    std::string path = go.name();
    for (const Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}

// Collects instead of failing at once: Measure adds each key to `measured` and each misfit to
// `problems`, across all languages, and the test judges both at the end. One run therefore lists
// every label to mend.
class LabelFit : public testsupport::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        Screen::SetSize(1080, 1920); // the reference layout: one canvas unit is one pixel
        loc = theLocalizer::Get();
        // Only the parse result is kept here; the table test asserts it. A key that appears twice
        // keeps its last text in this map.
        for (const auto& [key, text] : Lines(theLocalizer::REFERENCE, englishParsed)) english[key] = text;
    }
    void LoadGame() {
        ASSERT_TRUE(LoadGameScene());
        MenuSystem::EnsureCreated()->GotoMenu<UISkins>(); // the shop makes its nodes when first shown
        Step(30);
        // The pause card is laid out only while shown.
        for (ZuvLocalizedText* t : FindObjectsOfType<ZuvLocalizedText>(true))
            if (t->m_key == "PAUSED") {
                // The root is activated, not the label's own object, because an inactive ancestor
                // would keep the card hidden.
                Transform* root = &t->transform();
                while (root->parent()) root = root->parent();
                root->gameObject().SetActive(true);
            }
        Step();
    }

    // Binds `label` to `key` (every placeholder filled with a wide number) and records what does not fit.
    void Measure(Label* label, const std::string& key, const std::string& suffix = "") {
        ASSERT_NE(label, nullptr) << key;
        // Three values fill {0} to {2}. Binding replaces whatever key the label had, so one label
        // can be used to try many keys in turn.
        auto* bound = ZuvLocalizedText::Set(label, key, std::vector<std::string>(3, "888"));
        if (!suffix.empty()) label->SetText(bound->Text() + suffix);
        // Recorded before the fit is known, so a text that is too wide is reported as a misfit and
        // not also as a key without a box.
        measured.insert(key);
        const std::string why = FitProblem(*label);
        if (!why.empty())
            problems.push_back(loc->language() + " " + key + " \"" + label->text() + "\" at " +
                               PathOf(label->gameObject()) + ": " + why);
    }

    // Every label the scene binds to a key.
    void MeasureBound() {
        for (ZuvLocalizedText* t : FindObjectsOfType<ZuvLocalizedText>(true))
            if (!t->m_key.empty() && t->gameObject().scene() != Engine::PROTOTYPE_SCENE)
                Measure(t->gameObject().GetComponent<Label>(), t->m_key);
    }
    // Then the boxes that code fills at run time.
    void MeasureAll() {
        // The scene's own bindings are measured before the calls below give some of the same
        // labels other keys.
        MeasureBound();
        ASSERT_NE(UIZuvRatePopup::_i, nullptr);
        Measure(UIZuvRatePopup::_i->m_rateText.get(), "RATE_DO_YOU_LIKE");
        // The language names, in whichever language the list is opened.
        auto* settings = UIHandler::I()->GetMenu<UISettings>();
        // Language names are plain text and not keys, so they bypass Measure and leave `measured`
        // alone. The last entry of the list stands for all its rows.
        for (const theLocalizer::Language& l : theLocalizer::Languages()) {
            for (Label* label : {settings->m_languageName.get(),
                                 UIHandler::I()->GetMenu<UILanguage>()->m_entries.back().face->transform().Find("Text")->gameObject().GetComponent<Label>()}) {
                ZuvLocalizedText::SetPlain(label, l.name);
                if (std::string why = FitProblem(*label); !why.empty())
                    problems.push_back(loc->language() + " name " + l.name + ": " + why);
            }
        }

        auto* notice = UITextPopupMenu::instance;
        ASSERT_NE(notice, nullptr);
        // Finding the prefix at position 0 is a starts-with test, so a new NOTICE_ key is covered
        // without a change here. NOTICE_GOT_IT belongs on the button and is measured there.
        for (const auto& [key, text] : english)
            if (key.rfind("NOTICE_", 0) == 0 && key != "NOTICE_GOT_IT") Measure(notice->m_popupText->m_text.get(), key);
        Measure(notice->m_buttonText->m_text.get(), "NOTICE_GOT_IT");
        Measure(notice->m_buttonText->m_text.get(), "MB_OK");
        // Without the menus the same notice comes as the ads notice.
        ZuvAdsNotice::Show("", "");
        GameObject* ads = engine->Find("AdsNotice");
        ASSERT_NE(ads, nullptr);
        Measure(ads->transform().Find("Panel")->Find("Text")->gameObject().GetComponent<Label>(), "NOTICE_ADS_NOT_AVAILABLE");
        Measure(ads->transform().Find("Panel")->Find("NoticeButton")->Find("Label")->gameObject().GetComponent<Label>(), "MB_OK");
        ZuvAdsNotice::Close();
        // The line along the top that says progress could not be saved.
        StatusNotice::Show("");
        GameObject* status = engine->Find("StatusNotice");
        ASSERT_NE(status, nullptr);
        Measure(status->transform().Find("Strip")->Find("Text")->gameObject().GetComponent<Label>(), "SAVE_FAILED");
        Destroy(status);

        auto* box = UIZuvMessageBox::instance;
        ASSERT_NE(box, nullptr);
        // Each text is tried in both places, so either one must hold the longest of them.
        for (const char* key : UIZuvMessageBox::l_szMBText) {
            Measure(box->m_secondaryText->m_text.get(), key);
            Measure(box->m_tertiaryText->m_text.get(), key);
        }

        Snake::SDLevelManager& lm = *Snake::SDLevelManager::I;
        Measure(lm.m_bestScoreText.get(), "HUD_BEST");
        Measure(lm.m_passedLevelText.get(), "HUD_LEVEL_PASSED");
        Measure(lm.m_loseTitleText.get(), "HUD_TRY_AGAIN");
        Measure(lm.m_player->m_snakeMovement->m_levelUpText.get(), "HUD_GAIN_SIZE");
        auto* board = UIHandler::I()->GetMenu<UILeaderboard>();
        ASSERT_TRUE(board && !board->m_rowTitles.empty());
        // The first row's title stands for the others, so it is tried with both headings.
        for (const char* key : {"LEADERBOARD_BEST_SCORE", "LEADERBOARD_BIGGEST_SNAKE"}) Measure(board->m_rowTitles[0].get(), key);
        // The world-rank status line; a count of players stands in the line's last place.
        const std::string players = theLocalizer::Tr("LEADERBOARD_PLAYERS", {""});
        for (const char* key : {"LEADERBOARD_OFFLINE", "LEADERBOARD_NONE_RANKED", "LEADERBOARD_LOADING", "LEADERBOARD_PLAYER",
                                "LEADERBOARD_PLAYERS"})
            Measure(board->m_statusText.get(), key);
        for (const char* key : {"LEADERBOARD_UNRANKED", "LEADERBOARD_RANK"}) Measure(board->m_statusText.get(), key, players);
        Measure(board->m_listText.get(), "LEADERBOARD_DEVICE_BESTS");

        auto nodes = FindObjectsOfType<SkinNode>(true);
        ASSERT_FALSE(nodes.empty());
        SkinNode* node = nodes.front();
        for (const char* key : {"SKINS_USING", "SKINS_UNLOCKED"}) Measure(node->m_priceText.get(), key);
        for (const char* key : {"SKINS_DAILY", "SKINS_TOMORROW"}) Measure(node->m_conditionText.get(), key);
        // The suffix stands for the progress shown after the text, with two wide digits on each
        // side.
        Measure(node->m_conditionText.get(), "SKINS_LEVEL_PASSED", " 88/88");
        auto vortex = FindObjectsOfType<BGSkinNode>(true);
        ASSERT_FALSE(vortex.empty());
        for (const auto& [key, text] : english)
            if (key.rfind("SKIN_", 0) == 0) {
                // The underscore in the prefix keeps out the SKINS_ keys, which belong to other
                // labels. Every name must fit both kinds of node.
                Measure(node->m_nameText.get(), key);
                Measure(vortex.front()->m_nameText.get(), key);
            }

        auto popups = FindObjectsOfType<ZuvTextPopupHandler>(true);
        ASSERT_FALSE(popups.empty());
        Label* popup = popups.front()->m_texts.front()->m_text.get();
        Measure(popup, "HUD_FIRE_HEAD");
        // The same text is checked again inside a size tag. FitProblem is called directly because
        // Measure would bind the key anew and lose the tag.
        popup->SetText("<size=60%>" + popup->text() + "</size>");
        if (std::string why = FitProblem(*popup); !why.empty()) problems.push_back(loc->language() + " HUD_FIRE_HEAD: " + why);
    }

    theLocalizer* loc = nullptr;
    bool englishParsed = false;
    std::map<std::string, std::string> english;
    std::set<std::string> measured;
    std::vector<std::string> problems;
};

} // namespace

// Whether a font the game ships draws `cp`: DejaVu or one of our CJK subsets, not a font that only this
// machine has installed.
bool Shipped(uint32_t cp) {
    // Loaded once, on the first call. The list holds the two default fonts followed by six
    // subsets, three faces in regular and bold.
    static const std::vector<FontPtr> fonts = [] {
        std::vector<FontPtr> list{Font::Default(), Font::DefaultBold()};
        for (const char* face : {"JP", "KR", "SC"})
            for (bool bold : {false, true}) list.push_back(Font::Load(Resources::FullPath(CjkSubsetResource(face, bold))));
        return list;
    }();
    // Skipping the first two entries, this requires all six subsets to have loaded. If one is
    // missing, the answer is false for every character, even a plain letter, so a missing font
    // file shows up as failures throughout the tables.
    return std::all_of(fonts.begin() + 2, fonts.end(), [](const FontPtr& f) { return f != nullptr; }) &&
           std::any_of(fonts.begin(), fonts.end(), [cp](const FontPtr& f) { return f && f->HasOwnGlyph(cp); });
}

TEST_F(LabelFit, EveryTableHasTheEnglishKeysAndParses) {
    ASSERT_TRUE(englishParsed);
    ASSERT_FALSE(english.empty());
    for (const theLocalizer::Language& lang : theLocalizer::Languages()) {
        SCOPED_TRACE(lang.code);
        bool parsed = false;
        const auto lines = Lines(lang.code, parsed);
        EXPECT_TRUE(parsed);
        std::map<std::string, int> seen;
        for (const auto& [key, text] : lines) {
            // The first sighting raises the count to 1 and passes; a second makes it 2 and fails.
            // `seen` also serves the check for missing keys below.
            EXPECT_EQ(++seen[key], 1) << key << " appears twice";
            auto it = english.find(key);
            if (it == english.end()) {
                ADD_FAILURE() << key << " is not an English key";
                continue;
            }
            EXPECT_FALSE(text.empty()) << key;
            for (uint32_t cp : Utf8Codepoints(text)) {
                // Spaces and control characters such as line breaks need no glyph.
                if (cp <= ' ') continue;
                EXPECT_TRUE(Shipped(cp)) << key << ": no shipped font draws U+" << std::hex << cp
                                         << " (run scripts/make-cjk-fonts.sh)";
            }
            EXPECT_EQ(Placeholders(text), Placeholders(it->second)) << key << ": \"" << text << "\"";
        }
        // The loop above rejects keys that English lacks; this one finds English keys the table
        // lacks. Together they make the two key sets equal.
        for (const auto& [key, text] : english) EXPECT_TRUE(seen.count(key)) << key << " is missing";
    }
}

TEST_F(LabelFit, EveryLabelFitsItsBoxInEveryLanguage) {
    // The loading screen comes first and goes when the game comes in.
    engine->scenes().LoadSceneNow(scenes::LOADING_SCENE);
    Step();
    for (const theLocalizer::Language& lang : theLocalizer::Languages()) {
        // Loading a language changes the table; RefreshAll then puts the new texts into the bound
        // labels, so it has to come before measuring.
        loc->LoadLanguage(lang.code);
        ZuvLocalizedText::RefreshAll();
        MeasureBound();
    }
    LoadGame();
    for (const theLocalizer::Language& lang : theLocalizer::Languages()) {
        loc->LoadLanguage(lang.code);
        // If the switch did not take effect, the previous language's texts would be measured and
        // reported under the wrong name.
        ASSERT_EQ(loc->language(), lang.code);
        ZuvLocalizedText::RefreshAll();
        MeasureAll();
    }
    std::string all;
    for (const std::string& p : problems) all += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << problems.size() << " labels do not fit:" << all;
    // Guards the coverage of this test: a new English key fails here until a bound label shows it
    // or MeasureAll tries it in the box that code fills with it.
    for (const auto& [key, text] : english) EXPECT_TRUE(measured.count(key)) << key << " is shown in no box this test knows";
}
