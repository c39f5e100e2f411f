// The run overlay: score, best score and record badge, the level progress slider, the start hint, the
// "Level UP" banner, the win and lose panels, and the floating text popups.
#include "scenes/IngameSceneHud.h"
#include "ui/ZuvLocalizedText.h"

#include <string>

#include "fx/ZuvScaleOnEnable.h"
#include "fx/ZuvTextPopup.h"
#include "fx/ZuvTextPopupHandler.h"
#include "gameplay/SDLevelManager.h"
#include "gameplay/SDLevelProgressMeter.h"
#include "gameplay/SDLevelSlider.h"
#include "gameplay/SDSnakeSizeNewRecord.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "scenes/IngameSceneLayout.h"
#include "ui/UIArt.h"
#include "ui/UINextNumberText.h"

namespace scenes {

using namespace platform;
using namespace Snake;
using Zuv::UIArt;
namespace L = IngameLayout;

namespace {

// Everything on the overlay sits on the 1080x1920 reference; y grows upwards from the anchor.
constexpr Vector2 TOP{0.5f, 1}, CENTRE{0.5f, 0.5f}, BOTTOM{0.5f, 0};
constexpr Color GOLD = UIArt::ACCENT;
constexpr Color INK{0.08f, 0.05f, 0.2f, 1}; // dark text on light pills
constexpr Color HUD_SHADOW{0.02f, 0.01f, 0.08f, 0.6f};

GameObject* Child(Transform& parent, const char* name) {
    return GameObject::Create(name, &parent);
}

GameObject* Node(Transform& parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create(name, &parent);
    go->AddComponent<RectTransform>()->Place(anchor, pos, size);
    return go;
}

Label* AddLabel(GameObject& go, float fontSize, const std::string& text, Color c, bool bold) {
    auto* l = go.AddComponent<Label>();
    l->fontSize = fontSize;
    l->bold = bold;
    l->wrap = false;
    l->raycastTarget = false;
    l->SetText(text);
    l->SetColor(c);
    l->shadowColor = HUD_SHADOW;
    l->shadowOffset = {0, -fontSize * 0.06f};
    return l;
}

Label* Text(Transform& parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size, float fontSize,
            const std::string& text, Color c = UIArt::TEXT, bool bold = true) {
    return AddLabel(*Node(parent, name, anchor, pos, size), fontSize, text, c, bold);
}

// A label bound to a text key: it follows the player's language.
Label* Localized(Label* l, const char* key) {
    Zuv::ZuvLocalizedText::Set(l, key);
    return l;
}

Image* AddImage(GameObject& go, const SpritePtr& sprite, Color c) {
    auto* img = go.AddComponent<Image>();
    img->SetSprite(sprite);
    img->SetColor(c);
    img->raycastTarget = false;
    if (sprite && sprite != UIArt::Circle()) img->type = Image::Type::Sliced;
    return img;
}

// A pill with the text on it: the label shares the pill's object, so hiding the label hides the pill.
Label* Badge(Transform& parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size, float fontSize,
             const std::string& text, Color face, Color ink) {
    GameObject* go = Node(parent, name, anchor, pos, size);
    AddImage(*go, UIArt::Pill(), face);
    Label* l = AddLabel(*go, fontSize, text, ink, true);
    l->shadowColor = Color::Clear();
    return l;
}

Transform& Panel(Transform& parent, const char* name) {
    GameObject* go = GameObject::Create(name, &parent);
    go->AddComponent<RectTransform>()->Stretch();
    return go->transform();
}

// A rounded track with a filled bar inside it; returns the bar.
Image* Bar(Transform& parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size, Color track,
           Color fill) {
    GameObject* go = Node(parent, name, anchor, pos, size);
    AddImage(*go, UIArt::Pill(), track);
    const float inset = size.y * 0.22f;
    GameObject* fillGo = Node(go->transform(), "Fill", CENTRE, {0, 0}, size - Vector2(size.y, inset * 2));
    Image* bar = AddImage(*fillGo, nullptr, fill);
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->SetFillAmount(0);
    return bar;
}

// A coloured disc with a number on it, at one end of a bar.
Label* NumberDisc(Transform& parent, const char* name, Vector2 pos, float diameter, Color face, Color ink) {
    GameObject* go = Node(parent, name, CENTRE, pos, {diameter, diameter});
    AddImage(*go, UIArt::Circle(), face);
    Label* l = Text(go->transform(), "Number", CENTRE, {0, 2}, {diameter * 1.4f, diameter}, diameter * 0.5f,
                    "", ink);
    l->shadowColor = Color::Clear();
    return l;
}

void BuildSlider(Transform& hud, SDLevelManager& lm) {
    GameObject* sliderGo = Node(hud, "LevelSlider", TOP, {0, -110}, {820, 110});
    auto* slider = sliderGo->AddComponent<SDLevelSlider>();
    Transform& t = sliderGo->transform();
    slider->m_slider = Bar(t, "Bar", CENTRE, {0, 0}, {600, 44}, Color(0, 0, 0, 0.35f), GOLD);
    slider->m_currLevelText = NumberDisc(t, "Level", {-355, 0}, 100, GOLD, INK);
    Label* next = NumberDisc(t, "NextLevel", {355, 0}, 100, UIArt::TEXT, INK);
    auto* follow = next->gameObject().AddComponent<Zuv::UINextNumberText>();
    follow->m_source = slider->m_currLevelText;
    lm.m_levelSlider = slider;
}

void BuildWinPanel(Transform& hud, SDLevelManager& lm) {
    Transform& winPanel = Panel(hud, "WinPanel");
    lm.m_winPanel = &winPanel.gameObject();
    AddImage(*Node(winPanel, "Dim", CENTRE, {0, 0}, {4000, 4000}), nullptr,
             Color(0.04f, 0.02f, 0.12f, 0.35f));
    GameObject* card = Node(winPanel, "Card", CENTRE, {0, -40}, {900, 980});
    AddImage(*card, UIArt::Panel(), UIArt::PANEL_EDGE);
    GameObject* inner = Node(card->transform(), "Inner", CENTRE, {0, 0}, {0, 0});
    inner->GetComponent<RectTransform>()->Stretch({10, 10, 10, 10});
    AddImage(*inner, UIArt::Panel(), UIArt::PANEL);
    card->AddComponent<Zuv::ZuvScaleOnEnable>();
    Transform& c = card->transform();
    GameObject* ribbon = Node(c, "Ribbon", TOP, {0, 0}, {760, 150});
    AddImage(*ribbon, UIArt::Pill(), UIArt::HOT);
    lm.m_passedLevelText = Text(ribbon->transform(), "Passed", CENTRE, {0, 0}, {740, 150}, 76, "");

    // The size-step meter: fills by a fifth with every win and announces a bigger snake.
    GameObject* meterGo = Node(c, "SizeStepMeter", CENTRE, {0, 170}, {780, 120});
    Localized(Text(meterGo->transform(), "MeterTitle", CENTRE, {0, 100}, {800, 70}, 44, "", UIArt::COOL), "HUD_NEXT_SIZE");
    auto* meter = meterGo->AddComponent<SDLevelProgressMeter>();
    meter->m_meter =
        Bar(meterGo->transform(), "Meter", CENTRE, {-50, 0}, {620, 52}, Color(0, 0, 0, 0.35f), UIArt::GOOD);
    meter->m_nextLevelNumberText =
        NumberDisc(meterGo->transform(), "NextStep", {330, 0}, 110, UIArt::GOOD, INK);
    meter->m_levelUpText = Localized(
        Badge(meterGo->transform(), "LevelUp", CENTRE, {0, -110}, {520, 90}, 52, "", GOLD, INK), "HUD_LEVEL_UP_BADGE");
    meter->m_levelUpText->gameObject().SetActive(false);
    lm.m_levelProgress = meter;

    GameObject* recordGo = Node(c, "SizeRecord", CENTRE, {0, -190}, {780, 380});
    auto* record = recordGo->AddComponent<SDSnakeSizeNewRecord>();
    Transform& r = recordGo->transform();
    Localized(Text(r, "SizeTitle", CENTRE, {0, 130}, {700, 70}, 46, "", UIArt::COOL), "HUD_SNAKE_SIZE");
    record->m_snakeLenghtText = Text(r, "Size", CENTRE, {0, 20}, {700, 160}, 150, "");
    record->m_bestSnakeSizeText = Text(r, "BestSize", CENTRE, {0, -120}, {700, 80}, 52, "", GOLD);
    record->m_newRecordText = Localized(
        Badge(r, "NewSizeRecord", CENTRE, {0, -120}, {480, 90}, 50, "", UIArt::HOT, UIArt::TEXT), "HUD_NEW_RECORD");
    lm.m_snakeSizeNewRecordHandler = record;
}

void BuildLosePanel(Transform& hud, SDLevelManager& lm) {
    Transform& losePanel = Panel(hud, "LosePanel");
    lm.m_losePanel = &losePanel.gameObject();
    AddImage(*Node(losePanel, "Dim", CENTRE, {0, 0}, {4000, 4000}), nullptr, Color(0.03f, 0.01f, 0.1f, 0.6f));
    GameObject* card = Node(losePanel, "Card", CENTRE, {0, 120}, {900, 420});
    AddImage(*card, UIArt::Panel(), Color(0.9f, 0.25f, 0.35f, 1));
    GameObject* inner = Node(card->transform(), "Inner", CENTRE, {0, 0}, {0, 0});
    inner->GetComponent<RectTransform>()->Stretch({10, 10, 10, 10});
    AddImage(*inner, UIArt::Panel(), UIArt::PANEL);
    card->AddComponent<Zuv::ZuvScaleOnEnable>();
    lm.m_loseTitleText =
        Localized(Text(card->transform(), "Title", CENTRE, {0, 110}, {860, 90}, 60, "", UIArt::HOT), "HUD_SO_CLOSE");
    lm.m_failedText = Text(card->transform(), "Failed", CENTRE, {0, -40}, {860, 150}, 84, "");
    Zuv::ZuvLocalizedText::Set(lm.m_failedText.get(), "HUD_COMPLETED", {"0"});
    GameObject* tap = &Localized(Badge(losePanel, "TapToReplay", CENTRE, {0, -300}, {620, 130}, 60, "",
                                       UIArt::GOOD, UIArt::TEXT),
                                 "HUD_TAP_TO_REPLAY")
                           ->gameObject();
    tap->AddComponent<Zuv::ZuvScaleOnEnable>()->m_delayTimer = 0.3f;
}

} // namespace

RunOverlay BuildRunOverlay(Transform& root, SDLevelManager& lm) {
    GameObject* canvasGo = Child(root, "RunCanvas");
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<Canvas>()->sortingOrder = -10; // under every menu page, whose orders count up from 1
    Transform& hud = canvasGo->transform();

    BuildSlider(hud, lm);
    lm.m_scoreText = Text(hud, "Score", TOP, {0, -290}, {900, 190}, 170, "0");
    lm.m_scoreText->gameObject().AddComponent<Zuv::ZuvScaleOnEnable>()->m_scaleAmp = 0.25f;
    lm.m_bestScoreText = Text(hud, "BestScore", TOP, {0, -410}, {900, 80}, 54, "", GOLD);
    lm.m_newRecordText =
        &Localized(Badge(hud, "NewRecord", TOP, {0, -510}, {460, 90}, 50, "", UIArt::HOT, UIArt::TEXT), "HUD_NEW_RECORD")
             ->gameObject();
    lm.m_newRecordText->SetActive(false); // shown by the run after a lost record run
    lm.m_newRecordText->AddComponent<Zuv::ZuvScaleOnEnable>();

    // Ready state: the snake's size above the start hint, both above home's buttons.
    Transform& sizeHolder = Panel(hud, "SnakeSizeHolder");
    Localized(Text(sizeHolder, "SnakeSizeTitle", BOTTOM, {0, 975}, {600, 60}, 44, "", UIArt::COOL), "HUD_SIZE");
    lm.m_snakeSizeText = Text(sizeHolder, "SnakeSize", BOTTOM, {0, 880}, {600, 120}, 110, "0");
    GameObject* tutHand = Node(hud, "TutHand", BOTTOM, {0, 745}, {860, 110});
    AddImage(*tutHand, UIArt::Pill(), Color(0, 0, 0, 0.4f));
    Localized(AddLabel(*tutHand, 52, "", UIArt::TEXT, true), "HUD_STEER_HINT");
    tutHand->AddComponent<Zuv::ZuvScaleOnEnable>();
    lm.m_tutHand = tutHand;

    // "Level UP" / "Gain Size": set and shown by the snake when it grows a size step.
    GameObject* levelUpObj = Node(hud, "LevelUpBanner", CENTRE, {0, 420}, {960, 150});
    Localized(AddLabel(*levelUpObj, 110, "", GOLD, true), "HUD_LEVEL_UP")->shadowOffset = {0, -9};
    levelUpObj->AddComponent<Zuv::ZuvScaleOnEnable>();

    BuildWinPanel(hud, lm);
    BuildLosePanel(hud, lm);
    return RunOverlay{&hud, levelUpObj};
}

Zuv::ZuvTextPopupHandler* BuildTextPopups(Transform& root) {
    GameObject* popups = Child(root, "TextPopups");
    auto* popupHandler = popups->AddComponent<Zuv::ZuvTextPopupHandler>();
    for (int i = 0; i < L::POPUP_COUNT; ++i) {
        GameObject* p = Child(popups->transform(), "Popup");
        auto* popup = p->AddComponent<Zuv::ZuvTextPopup>();
        // The label is drawn on its own small canvas that follows the popup's place on the screen.
        GameObject* label = Child(p->transform(), "Text");
        label->AddComponent<RectTransform>()->Place(CENTRE, {0, 0}, {700, 160});
        auto* canvas = label->AddComponent<Canvas>();
        canvas->followWorldPoint = true;
        canvas->sortingOrder = -20; // over the tube, under the run overlay and the menus
        Label* l = AddLabel(*label, 90, "", Color::White(), true);
        // Points come in black: a light halo keeps them readable on the dark tube.
        l->shadowColor = Color(1, 1, 1, 0.7f);
        l->shadowOffset = {0, -5};
        popup->m_text = l;
        popupHandler->m_texts.emplace_back(popup);
    }
    return popupHandler;
}

} // namespace scenes
