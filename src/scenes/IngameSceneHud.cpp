// The run overlay: score, best score and record badge, the level progress slider, the start hint, the
// "Level UP" banner, the win and lose panels, and the floating text popups.
#include "scenes/IngameSceneHud.h"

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

namespace scenes {

using namespace platform;
using namespace Snake;
namespace L = IngameLayout;

namespace {

GameObject* Child(Transform& parent, const char* name) { return GameObject::Create(name, &parent); }

template <class T = Label>
T* Widget(Transform& parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create(name, &parent);
    go->AddComponent<RectTransform>()->Place(anchor, pos, size);
    return go->AddComponent<T>();
}

Label* Text(Transform& parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size, float fontSize,
            const std::string& text, Color c = Color::White()) {
    Label* l = Widget<Label>(parent, name, anchor, pos, size);
    l->fontSize = fontSize;
    l->SetText(text);
    l->SetColor(c);
    l->shadowColor = Color(0, 0, 0, 0.35f);
    return l;
}

Transform& Panel(Transform& parent, const char* name) {
    GameObject* go = GameObject::Create(name, &parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    return go->transform();
}

Image* Bar(Transform& parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size, Color back,
           Color fill) {
    Image* bg = Widget<Image>(parent, name, anchor, pos, size);
    bg->SetColor(back);
    Image* bar = Widget<Image>(bg->transform(), "Fill", {0.5f, 0.5f}, {0, 0}, size);
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->SetColor(fill);
    bar->SetFillAmount(0);
    return bar;
}

} // namespace

RunOverlay BuildRunOverlay(Transform& root, SDLevelManager& lm) {
    GameObject* canvasGo = Child(root, "RunCanvas");
    canvasGo->AddComponent<Canvas>()->sortingOrder = 10;
    Transform& hud = canvasGo->transform();
    lm.m_scoreText = Text(hud, "Score", {0.5f, 1}, {0, -150}, {600, 140}, 110, "0");
    lm.m_scoreText->gameObject().AddComponent<Zuv::ZuvScaleOnEnable>();
    lm.m_bestScoreText = Text(hud, "BestScore", {0.5f, 1}, {0, -250}, {600, 70}, 46, "");
    lm.m_newRecordText =
        &Text(hud, "NewRecord", {0.5f, 1}, {0, -320}, {600, 70}, 46, "NEW RECORD!", Color(1, 0.85f, 0.2f))
             ->gameObject();
    lm.m_newRecordText->SetActive(false); // shown by the run after a lost record run
    lm.m_newRecordText->AddComponent<Zuv::ZuvScaleOnEnable>();
    Transform& sizeHolder = Panel(hud, "SnakeSizeHolder");
    Text(sizeHolder, "SnakeSizeTitle", {0.5f, 0.5f}, {0, -260}, {600, 60}, 40, "SIZE");
    lm.m_snakeSizeText = Text(sizeHolder, "SnakeSize", {0.5f, 0.5f}, {0, -330}, {600, 90}, 80, "0");
    GameObject* tutHand =
        &Text(hud, "TutHand", {0.5f, 0}, {0, 640}, {900, 90}, 52, "HOLD AND DRAG TO STEER")->gameObject();
    tutHand->AddComponent<Zuv::ZuvScaleOnEnable>();
    lm.m_tutHand = tutHand;

    GameObject* sliderGo = GameObject::Create("LevelSlider", &hud);
    sliderGo->AddComponent<RectTransform>()->Place({0.5f, 1}, {0, -60}, {700, 40});
    auto* slider = sliderGo->AddComponent<SDLevelSlider>();
    slider->m_slider = Bar(sliderGo->transform(), "Bar", {0.5f, 0.5f}, {0, 0}, {600, 28},
                           Color(1, 1, 1, 0.35f), Color(1, 0.8f, 0.25f));
    slider->m_currLevelText = Text(sliderGo->transform(), "Level", {0, 0.5f}, {-10, 0}, {90, 60}, 44, "1");
    lm.m_levelSlider = slider;

    GameObject* levelUpObj =
        &Text(hud, "LevelUpBanner", {0.5f, 0.5f}, {0, 300}, {900, 120}, 90, "Level UP", Color(1, 0.85f, 0.2f))
             ->gameObject();
    levelUpObj->AddComponent<Zuv::ZuvScaleOnEnable>();

    Transform& winPanel = Panel(hud, "WinPanel");
    lm.m_winPanel = &winPanel.gameObject();
    lm.m_passedLevelText =
        Text(winPanel, "Passed", {0.5f, 0.5f}, {0, 380}, {900, 120}, 84, "", Color(1, 0.9f, 0.3f));
    GameObject* meterGo = GameObject::Create("SizeStepMeter", &winPanel);
    meterGo->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 120}, {700, 160});
    auto* meter = meterGo->AddComponent<SDLevelProgressMeter>();
    meter->m_meter = Bar(meterGo->transform(), "Meter", {0.5f, 0.5f}, {0, 0}, {600, 44}, Color(1, 1, 1, 0.3f),
                         Color(0.45f, 0.9f, 0.45f));
    meter->m_nextLevelNumberText =
        Text(meterGo->transform(), "NextStep", {1, 0.5f}, {40, 0}, {100, 80}, 56, "");
    meter->m_levelUpText = Text(meterGo->transform(), "LevelUp", {0.5f, 0.5f}, {0, 100}, {700, 80}, 60,
                                "LEVEL UP!", Color(1, 0.85f, 0.2f));
    lm.m_levelProgress = meter;
    GameObject* recordGo = GameObject::Create("SizeRecord", &winPanel);
    recordGo->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, -120}, {700, 240});
    auto* record = recordGo->AddComponent<SDSnakeSizeNewRecord>();
    Text(recordGo->transform(), "SizeTitle", {0.5f, 1}, {0, -30}, {600, 60}, 44, "SNAKE SIZE");
    record->m_snakeLenghtText = Text(recordGo->transform(), "Size", {0.5f, 0.5f}, {0, 0}, {600, 100}, 90, "");
    record->m_bestSnakeSizeText =
        Text(recordGo->transform(), "BestSize", {0.5f, 0}, {0, 30}, {600, 60}, 44, "");
    record->m_newRecordText = Text(recordGo->transform(), "NewSizeRecord", {0.5f, 0}, {0, 30}, {600, 60}, 44,
                                   "NEW RECORD!", Color(1, 0.85f, 0.2f));
    lm.m_snakeSizeNewRecordHandler = record;

    Transform& losePanel = Panel(hud, "LosePanel");
    lm.m_losePanel = &losePanel.gameObject();
    Image* dim = Widget<Image>(losePanel, "Dim", {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    dim->SetColor(Color(0, 0, 0, 0.45f));
    lm.m_failedText = Text(losePanel, "Failed", {0.5f, 0.5f}, {0, 200}, {900, 120}, 84, "0% COMPLETED");
    Text(losePanel, "TapToReplay", {0.5f, 0.5f}, {0, -200}, {900, 80}, 52, "TAP TO REPLAY",
         Color(1, 1, 1, 0.85f));

    return RunOverlay{&hud, levelUpObj};
}

Zuv::ZuvTextPopupHandler* BuildTextPopups(Transform& root) {
    GameObject* popups = Child(root, "TextPopups");
    auto* popupHandler = popups->AddComponent<Zuv::ZuvTextPopupHandler>();
    for (int i = 0; i < L::POPUP_COUNT; ++i) {
        GameObject* p = Child(popups->transform(), "Popup");
        auto* popup = p->AddComponent<Zuv::ZuvTextPopup>();
        GameObject* label = Child(p->transform(), "Text");
        auto* l = label->AddComponent<Label>();
        l->fontSize = 64;
        popup->m_text = l;
        popupHandler->m_texts.emplace_back(popup);
    }
    return popupHandler;
}

} // namespace scenes
