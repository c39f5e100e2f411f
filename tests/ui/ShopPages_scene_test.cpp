// The skins page on the real menu system: buying and choosing skins through taps, the nodes' states,
// the tabs, the balance label; the text notice, the message box and the rating prompt.
#include <gtest/gtest.h>

#include "progress/SDResourcesManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "progress/UserStorage.h"
#include "scenes/IngameSceneSkins.h"
#include "services/ZuvAdsHandler.h"
#include "support/SceneFixture.h"
#include "ui/MenuServices.h"
#include "services/MenuSystem.h"
#include "ui/SkinNode.h"
#include "ui/UIHandler.h"
#include "ui/UIHome.h"
#include "ui/UISkins.h"
#include "ui/UITextPopupMenu.h"
#include "ui/UIZuvMessageBox.h"
#include "ui/UIZuvRateMenu.h"
#include "ui/UIZuvRatePopup.h"
#include "ui/ZuvText.h"
#include "ui/theLocalizer.h"

using namespace platform;
using namespace Zuv;

namespace {

// Drives the skins page and the pop-up prompts of a live menu system through simulated touches,
// then checks what the player would see and what the save record holds. SetUp builds a small
// catalogue by hand, attaches it to the page and lands on the home menu, so page tests begin with
// a tap that opens the shop. A tap looks up an active object by name, presses at its centre and
// steps frames until the interface settles. The tests share the live save record: they write
// balances and levels straight into it and read results back from it. The last test stands apart
// and checks the shipped catalogue instead.
class Shop : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Screen::SetSize(540, 960);
        UserStorage::Initialize();
        theLocalizer::Initialize();
        // A catalogue of five snake skins (two free, one gated by levels) and three vortex skins.
        GameObject* go = GameObject::Create("Resources");
        rs = go->AddComponent<Snake::SDResourcesManager>();
        // The index is the skin id used throughout: 0 and 3 cost nothing, and the 100 of skin 1
        // and the 400 of skin 4 are the amounts the balance checks below rely on.
        const int prices[] = {0, 100, 250, 0, 400};
        for (int i = 0; i < 5; ++i) {
            SkinCondition c;
            c.Name = "Skin" + std::to_string(i);
            c.Coins = prices[i];
            c.m_icon = std::make_shared<Texture>(64, 64);
            rs->m_skinsCondition.push_back(c);
        }
        // This is the 10 in "Level passed 4/10" and in the refusal notice, so changing it breaks
        // those expected texts.
        rs->m_skinsCondition[4].LevelPassed = 10;
        rs->m_pipeSkins.resize(3);
        rs->CheckFreeSkins();
        ui = MenuSystem::EnsureCreated();
        skins = ui->GetMenu<UISkins>();
        // The page needs this catalogue before the first Step, because its nodes are expected to
        // match these five and three entries.
        skins->m_rsManager = rs;
        Step();
        // Start from a known state: everything hidden, then home alone, with 60 frames for the
        // transition so that the first tap finds a settled button.
        ui->HideAllMenus();
        ui->GotoMenu<UIHome>();
        Step(60);
    }
    void TearDown() override { SceneFixture::TearDown(); }
    // Names repeat across pages (there is a BackButton on more than one), so inactive objects are
    // skipped and the first active match wins. A miss records a failure but does not stop the
    // test: the caller still taps, at the default position.
    Vector2 CentreOf(const std::string& name) {
        for (RectTransform* r : FindObjectsOfType<RectTransform>())
            if (r->gameObject().name() == name && r->gameObject().activeInHierarchy())
                return r->worldRect().center();
        ADD_FAILURE() << "no active " << name;
        return {};
    }
    void Tap(const std::string& name, int settle = 30) { TapAt(CentreOf(name), settle); }
    // Press and release fall in separate frames, since a release before any Step would leave no
    // frame in which the button is seen held down. Tests that check an immediate close pass a
    // short settle, so a slow fade would be caught.
    void TapAt(Vector2 at, int settle = 30) {
        host->input().Press(at);
        Step();
        host->input().Release();
        Step(settle);
    }
    // The ASSERT returns only from this helper, not from the calling test; a test goes on after a
    // failed opening.
    void OpenShop() {
        Tap("SkinButton");
        ASSERT_TRUE(ui->IsCurrMenu(typeid(UISkins)));
    }
    // at() throws on an index without a node instead of reading past the end.
    SkinNode& Node(int i) { return *skins->m_skinNodes.at(size_t(i)); }
    // Returns a reference, so assigning through it changes the record the menus work on, with no
    // save or reload.
    SaveData& data() { return UserStorage::Data(); }

    Snake::SDResourcesManager* rs = nullptr;
    UIHandler* ui = nullptr;
    UISkins* skins = nullptr;
};

} // namespace

TEST_F(Shop, NodesShowStateTickLockAndConditionPerCatalogueEntry) {
    // 120 lies between the prices of skin 1 (100) and skin 4 (400), so the two priced cases below
    // cover one affordable and one unaffordable skin.
    data().m_diamond = 120;
    data().m_currentLevel = 4;
    OpenShop();
    ASSERT_EQ(skins->m_skinNodes.size(), 5u);
    ASSERT_EQ(skins->m_bgNodes.size(), 3u);
    struct Case {
        int id;
        const char* state;
        bool tick, lock;
        const char* condition;
    };
    for (Case k : {Case{0, "Using", true, false, ""}, Case{3, "Unlocked", false, false, ""},
                   // Affordable or not, a price shows with the diamond icon.
                   Case{1, "<sprite=1><size=90%>100</size>", false, true, ""},
                   Case{4, "<sprite=1><size=90%>400</size>", false, true, "Level passed 4/10"}}) {
        SkinNode& n = Node(k.id);
        EXPECT_EQ(n.m_priceText->text(), k.state) << k.id;
        EXPECT_EQ(n.m_tickIcon->activeSelf(), k.tick) << k.id;
        EXPECT_EQ(n.m_lockFrame->activeSelf(), k.lock) << k.id;
        EXPECT_EQ(n.m_conditionText->text(), k.condition) << k.id;
        EXPECT_EQ(n.m_icon->sprite()->texture(), rs->m_skinsCondition[size_t(k.id)].m_icon) << k.id;
    }
    // Level 4 of the required 10 fills the bar to 4 / 10 = 0.4.
    EXPECT_FLOAT_EQ(Node(4).m_conditionBar->fillAmount(), 0.4f);
    EXPECT_EQ(Node(0).m_frameImage->overrideSprite(), skins->m_usingFrameSpr);
    EXPECT_EQ(Node(3).m_frameImage->overrideSprite(), skins->m_unlockedFrameSpr);
    // Without an override the getter hands back the image's own sprite, so equality here means
    // that none is set.
    EXPECT_EQ(Node(1).m_frameImage->overrideSprite(), Node(1).m_frameImage->sprite()) << "no override";
}

TEST_F(Shop, BuyingTakesTheExactPriceAndShortBalanceOnlyShowsTheNotice) {
    // One diamond short of the 100 that skin 1 costs.
    data().m_diamond = 99;
    OpenShop();
    // Comparing the whole serialised record catches a change in any saved field, not just in the
    // balance or the skin.
    const std::string before = data().ToJson();
    Tap("SkinButton1");
    auto* notice = UITextPopupMenu::instance;
    ASSERT_TRUE(notice && notice->IsEnabled());
    EXPECT_EQ(notice->m_popupText->GetText(), "Not Enough Coins!");
    EXPECT_EQ(notice->m_buttonText->GetText(), "GOT IT");
    EXPECT_EQ(data().ToJson(), before) << "nothing changes";
    EXPECT_TRUE(ui->HaveModalNode());
    Tap("SkinButton2"); // blocked by the notice
    EXPECT_EQ(data().ToJson(), before);
    Tap("GotItButton", 2);
    EXPECT_FALSE(notice->gameObject().activeSelf()) << "closes at once";
    // Exactly the price: the purchase must accept an equal balance, and 100 - 100 leaves 0.
    data().m_diamond = 100;
    Tap("SkinButton1");
    EXPECT_EQ(data().m_diamond, 0);
    EXPECT_TRUE(data().IsSkinOwned(1));
    EXPECT_EQ(data().m_currentSkin, 1);
    EXPECT_EQ(Node(1).m_priceText->text(), "Using");
    EXPECT_EQ(Node(0).m_priceText->text(), "Unlocked");
    // Saved: the record on disk says the same.
    UserStorage::Instance()->Awake();
    EXPECT_TRUE(data().IsSkinOwned(1));
    EXPECT_EQ(data().m_currentSkin, 1);
}

TEST_F(Shop, OwnedSkinIsChosenFreeTheSkinInUseIgnoresTapsAndLevelsGateBuying) {
    data().m_diamond = 1000;
    OpenShop();
    Tap("SkinButton3");
    EXPECT_EQ(data().m_currentSkin, 3);
    EXPECT_EQ(data().m_diamond, 1000) << "owned: no charge";
    // The node in use: no action and not even a refresh.
    Node(3).m_priceText->SetText("stale");
    // A refresh would write "Using" over the planted text, so "stale" surviving shows that the tap
    // was dropped before any redraw.
    Tap("SkinButton3");
    EXPECT_EQ(Node(3).m_priceText->text(), "stale");
    Tap("SkinButton0");
    // Switching to skin 0 does refresh the other nodes, which replaces the planted text on node 3.
    EXPECT_EQ(Node(3).m_priceText->text(), "Unlocked");
    // Level 10 not passed yet: refused with a notice, nothing spent.
    Tap("SkinButton4");
    EXPECT_FALSE(data().IsSkinOwned(4));
    EXPECT_EQ(data().m_diamond, 1000);
    ASSERT_TRUE(UITextPopupMenu::instance->IsEnabled());
    EXPECT_EQ(UITextPopupMenu::instance->m_popupText->GetText(), "Pass 10 levels first!");
    // The notice is modal and would swallow the next tap on a skin, so it has to be closed first.
    Tap("GotItButton", 2);
    // Exactly the required level: the gate opens at 10, not at 11.
    data().m_currentLevel = 10;
    Tap("SkinButton4");
    EXPECT_TRUE(data().IsSkinOwned(4));
    // 1000 - 400 = 600; the earlier refusal and the switches between owned skins cost nothing.
    EXPECT_EQ(data().m_diamond, 600);
}

TEST_F(Shop, TabsSwitchListsVortexNodesNeverReachTheSnakeBranch) {
    data().m_diamond = 1000;
    OpenShop();
    // The snake skins are on the list that is open at first, which is why the other tests tap them
    // without choosing a tab.
    EXPECT_TRUE(skins->m_trailsList->activeSelf());
    EXPECT_FALSE(skins->m_vortexList->activeSelf());
    EXPECT_EQ(skins->m_trailsBar->overrideSprite(), skins->m_selectedBar);
    Tap("VortexButton");
    EXPECT_FALSE(skins->m_showTrailsList);
    EXPECT_TRUE(skins->m_vortexList->activeSelf());
    EXPECT_EQ(skins->m_vortexBar->overrideSprite(), skins->m_selectedBar);
    EXPECT_NE(skins->m_trailsBar->overrideSprite(), skins->m_selectedBar);
    // Joins skin and balance into one string, "01000" for skin 0 with 1000 diamonds, so a single
    // comparison covers both.
    const std::string snakeBefore = std::to_string(data().m_currentSkin) + std::to_string(data().m_diamond);
    Tap("VortexSkinButton1", 120);
    EXPECT_EQ(data().m_vortexSkin, 1);
    EXPECT_EQ(std::to_string(data().m_currentSkin) + std::to_string(data().m_diamond), snakeBefore);
    EXPECT_TRUE(skins->m_bgNodes[1]->m_tickIcon->activeSelf());
    EXPECT_FALSE(skins->m_bgNodes[0]->m_tickIcon->activeSelf());
    // Vortex skins carry no price here, so one that was never tapped is unlocked as well.
    EXPECT_TRUE(skins->m_bgNodes[2]->IsUnlocked());
    // The open tab survives leaving and coming back.
    Tap("BackButton");
    EXPECT_TRUE(ui->IsCurrMenu(typeid(UIHome)));
    // The page being returned to must be drawn above the one being left while both may still be
    // visible.
    EXPECT_GT(ui->GetMenu<UIHome>()->GetSortingOrder(), skins->GetSortingOrder());
    Tap("SkinButton");
    EXPECT_TRUE(skins->m_vortexList->activeSelf());
    // The back key leaves the page too.
    host->input().PressBack();
    Step(30);
    EXPECT_TRUE(ui->IsCurrMenu(typeid(UIHome)));
}

TEST_F(Shop, BalanceLabelShowsOnItsFirstFrameAndFollowsTheBalance) {
    data().m_diamond = 0; // a real balance of 0 still gets written on the first frame
    OpenShop();
    std::vector<Label*> labels;
    // Passing true includes inactive objects; without it the label on the hidden home page would
    // be missed and the count would be 1.
    for (Label* l : FindObjectsOfType<Label>(true))
        if (l->gameObject().name() == "UIDiamondText") labels.push_back(l);
    ASSERT_EQ(labels.size(), 2u) << "one on home, one on the skins page";
    // Only the visible label is checked, as the one on a hidden page may still hold an older text.
    for (Label* l : labels)
        if (l->gameObject().activeInHierarchy()) {
            EXPECT_EQ(l->text(), "<sprite=1><size=90%>0</size>");
        }
    data().m_diamond = 37;
    // A single frame must be enough for the label to pick up the new balance.
    Step();
    for (Label* l : labels)
        if (l->gameObject().activeInHierarchy()) {
            EXPECT_EQ(l->text(), "<sprite=1><size=90%>37</size>");
        }
}

TEST_F(Shop, EveryButtonClickPlaysTheClickOnce) {
    int played = 0;
    // Replaces the sound output with a counter, so each click that asks for a sound adds one.
    ui->m_audio = [&] { ++played; };
    data().m_diamond = 0;
    OpenShop();
    // The tap on the home page's skin button is the first click.
    EXPECT_EQ(played, 1);
    Tap("SkinButton1"); // refused: the notice opens
    Tap("GotItButton", 2);
    Tap("VortexButton");
    Tap("BackButton");
    // One click from opening the shop plus the four taps above. The refused purchase counts too,
    // because the button was still clicked.
    EXPECT_EQ(played, 5);
    EXPECT_EQ(ui->clickSoundsPlayed(), 5);
    auto* rate = ui->GetMenu<UIZuvRateMenu>();
    // Opened from code rather than by a button, so the opening adds no click to the count.
    rate->Enable(true);
    Step(30);
    Tap("RateButton");
    EXPECT_EQ(played, 6) << "the rate page plays it itself, once";
    EXPECT_FALSE(rate->IsEnabled());
    EXPECT_EQ(Device::Get().openedUrls().size(), 1u);
}

TEST_F(Shop, RatePageRateButtonSkipsTheNextInterstitial) {
    ZuvAdsHandler& ads = *ZuvAdsHandler::Instance();
    auto* rate = ui->GetMenu<UIZuvRateMenu>();
    // The order matters: nothing in the loop clears the flag, so BackButton has to come first to
    // be seen leaving it false.
    for (const char* button : {"BackButton", "RateButton"}) {
        rate->Enable(true);
        Step(30);
        Tap(button);
        EXPECT_FALSE(rate->IsEnabled()) << button;
        EXPECT_EQ(ads.IgnoreInterstitial, std::string(button) == "RateButton") << button;
    }
}

namespace {
// Stands in for a page that opened the box and records each answer with its id in order of
// arrival, so the test can tell no answer, one answer and a repeated answer apart.
struct Receiver final : UIPage {
    std::vector<std::pair<MB, std::string>> answers;
    void OnMessageReceiver(MB mb, const std::string& id) override { answers.emplace_back(mb, id); }
};
} // namespace

TEST_F(Shop, MessageBoxLaysOutItsButtonsAndAnswersTheReceiver) {
    auto* box = UIZuvMessageBox::instance;
    ASSERT_TRUE(box);
    auto* receiver = GameObject::Create("Receiver")->AddComponent<Receiver>();
    // Read before the first message, because showing a box can move these two buttons and the
    // original places would be lost.
    const Vector2 second = box->m_secondaryButton->anchoredPosition(),
                  third = box->m_tertiaryButton->anchoredPosition();
    // When only one of the two is shown, it is expected halfway between their original places.
    const Vector2 mid = (second + third) * 0.5f;
    struct Case {
        MB primary, secondary, tertiary;
        Vector2 wantSecond, wantThird;
    };
    // The last case shows both buttons again after each has been centred in turn, so it also
    // proves that the shift is undone. It leaves the box open without a primary button for the
    // checks after the loop.
    for (Case k :
         {Case{MB::OK, MB::INVALID, MB::CANCEL, second, mid}, Case{MB::OK, MB::YES, MB::INVALID, mid, third},
          Case{MB::INVALID, MB::YES, MB::NO, second, third}}) {
        box->ShowMessage("Title", "Message", k.primary, k.secondary, k.tertiary, receiver, "X");
        Step(30);
        EXPECT_EQ(box->m_primaryButton->gameObject().activeSelf(), k.primary != MB::INVALID);
        EXPECT_EQ(box->m_secondaryButton->gameObject().activeSelf(), k.secondary != MB::INVALID);
        EXPECT_EQ(box->m_tertiaryButton->gameObject().activeSelf(), k.tertiary != MB::INVALID);
        // A hidden button's position does not matter, so the wanted place given for an INVALID one
        // is never compared.
        if (k.secondary != MB::INVALID) {
            EXPECT_EQ(box->m_secondaryButton->anchoredPosition(), k.wantSecond);
        }
        if (k.tertiary != MB::INVALID) {
            EXPECT_EQ(box->m_tertiaryButton->anchoredPosition(), k.wantThird);
        }
    }
    // Captions come from the text table.
    EXPECT_EQ(box->m_secondaryText->GetText(), "YES");
    EXPECT_EQ(box->m_tertiaryText->GetText(), "NO");
    // No primary button: the dark panel does nothing; the tertiary answers with the receiver's id.
    const Vector2 backdrop{20, 20}; // away from the panel
    TapAt(backdrop);
    EXPECT_TRUE(receiver->answers.empty());
    EXPECT_TRUE(box->IsEnabled());
    Tap("TertiaryButton");
    // An ASSERT, because the next lines index the first answer.
    ASSERT_EQ(receiver->answers.size(), 1u);
    EXPECT_EQ(receiver->answers[0].first, MB::NO);
    EXPECT_EQ(receiver->answers[0].second, "X");
    EXPECT_FALSE(box->IsEnabled());
    // With a primary button the dark panel answers it; without a receiver the box just closes.
    box->ShowMessage("T", "M", MB::RETRY, MB::INVALID, MB::INVALID, nullptr, "");
    Step(30);
    TapAt(backdrop);
    EXPECT_FALSE(box->IsEnabled());
    // Still one answer: the receiver of the earlier message must not be told about a box shown
    // without one.
    EXPECT_EQ(receiver->answers.size(), 1u);
}

TEST_F(Shop, RatingPromptStagesWithThresholdsTwoAndFiveOverARestart) {
    auto* popup = UIZuvRatePopup::_i;
    ASSERT_TRUE(popup);
    auto show = [] { return UIZuvRatePopup::ShowRatePopup(); };
    // Each call counts as one occasion. With the default threshold of 2, the first is refused and
    // the second shows the prompt.
    EXPECT_FALSE(show());
    EXPECT_TRUE(show()) << "the like stage on the second occasion";
    EXPECT_TRUE(popup->m_doYouLikeBar->activeSelf());
    EXPECT_FALSE(popup->m_rateBar->activeSelf());
    EXPECT_EQ(Time().timeScale, 0) << "the game pauses under the prompt";
    Step(30);
    EXPECT_GT(popup->TransitionFactor(), 0.9f) << "fades in while paused";
    // Yes moves on to the rate stage, but that stage waits for its own count instead of opening at
    // once.
    Tap("YesButton", 2);
    EXPECT_EQ(Time().timeScale, 1);
    EXPECT_FALSE(popup->gameObject().activeSelf());
    // Counting starts afresh after the like stage: four refusals, then the fifth call shows the
    // prompt.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(show()) << i;
    EXPECT_TRUE(show()) << "the rate stage on the fifth occasion after";
    EXPECT_TRUE(popup->m_rateBar->activeSelf());
    // The preference is already set while the stage is on screen, before any of its buttons is
    // pressed.
    EXPECT_EQ(Prefs::GetInt("ZUV_GAME_RATED", 0), 1);
    Step(30);
    host->input().PressBack(); // Escape closes the prompt as a tap on its buttons does
    Step(2);
    EXPECT_FALSE(popup->IsEnabled());
    EXPECT_EQ(Time().timeScale, 1);
    // Six calls exceed both thresholds, so a counter that had merely restarted would show up here.
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(show());
    // After a restart (a fresh prompt reading the stored stages) it never comes back.
    popup->Awake();
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(show());
}

TEST_F(Shop, RatingExitOnTheLikeStageEndsItForeverAndThresholdsComeFromThePreferences) {
    auto* popup = UIZuvRatePopup::_i;
    // The thresholds are stored before the first call. With 3, two calls are refused and the third
    // opens the prompt.
    Prefs::SetInt("rating_pop_up", 3);
    Prefs::SetInt("please_rate_pop_up", 1);
    EXPECT_FALSE(UIZuvRatePopup::ShowRatePopup());
    EXPECT_FALSE(UIZuvRatePopup::ShowRatePopup());
    EXPECT_TRUE(UIZuvRatePopup::ShowRatePopup());
    Step(30);
    Tap("ExitButton", 2);
    EXPECT_EQ(Time().timeScale, 1);
    // Exit on the like stage marks the rate stage as done although it was never displayed.
    EXPECT_TRUE(popup->rateShown());
    // The second threshold was set to 1, so a rate stage still pending would open on the first of
    // these calls.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(UIZuvRatePopup::ShowRatePopup());
    // Awake reads the stored stages again, as a restart would, so the refusal has to come from the
    // preferences.
    popup->Awake();
    EXPECT_FALSE(UIZuvRatePopup::ShowRatePopup());
}

TEST_F(Shop, ConditionTextsShowTheConditionNotThePrice) {
    // These two values are the left-hand numbers in the expected "4/10" and "0/1".
    data().m_currentLevel = 4;
    data().m_consecutiveDays = 0;
    struct Case {
        int coins, levels, days;
        bool daily;
        const char* want;
    };
    // A condition of -1 is absent. The last entry has only a price and must give an empty text,
    // since the node shows prices in a separate label.
    for (Case k : {Case{400, 10, -1, false, "Level passed 4/10"},
                   // A days condition reads against one day once its title has been asked for.
                   Case{-1, -1, 5, false, "Come back tomorrow 0/1"},
                   Case{50, -1, -1, true, "In daily reward"}, Case{250, -1, -1, false, ""}}) {
        SkinCondition c;
        c.Coins = k.coins;
        c.LevelPassed = k.levels;
        c.ConsecutiveDays = k.days;
        c.InDailyReward = k.daily;
        EXPECT_EQ(SkinNode::ConditionText(c), k.want) << k.want;
        // The text counts to 1 while the entry still says 5, so building the text must not write
        // the shortened goal back.
        EXPECT_EQ(c.ConsecutiveDays, k.days) << "the entry itself is left as it was";
    }
}

// Uses no fixture: it parses the shipped skins.json directly and needs no scene or save record.
TEST(ShopCatalogue, ShippedPricesSuitTheDiamondsOfARun) {
    auto text = Resources::LoadText("skins.json");
    ASSERT_TRUE(text);
    auto cat = scenes::ParseSkinCatalogue(*text);
    ASSERT_TRUE(cat);
    // cheapest starts at 2^30, far above the limit of 3 checked at the end, so a catalogue with no
    // ungated skin for sale fails instead of passing unnoticed.
    int free = 0, bought = 0, gated = 0, cheapest = 1 << 30;
    for (const auto& art : cat->snakeSkins) {
        const SkinCondition& c = art.condition;
        if (c.Coins < 1) {
            ++free;
            // A free entry is owned at the first start: a condition on it would mean nothing.
            EXPECT_TRUE(c.LevelPassed < 1 && c.ConsecutiveDays < 1 && !c.InDailyReward) << c.Name;
            continue;
        }
        ++bought;
        // Gated skins stay out of the cheapest price, because diamonds alone cannot buy them after
        // the first level.
        if (c.LevelPassed > 0)
            ++gated;
        else
            cheapest = std::min(cheapest, c.Coins);
    }
    EXPECT_GE(free, 1);
    EXPECT_LE(free, 3);
    EXPECT_GT(bought, free);
    EXPECT_GE(gated, 1);
    EXPECT_LE(gated, 2);
    EXPECT_LE(cheapest, 3) << "the first level's diamonds buy a skin";
}
