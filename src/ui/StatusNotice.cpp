/*
 * Builds the notice as its own root object with a canvas, a strip and a label, and lets a timer
 * component on that root destroy it. The engine's state holds a reference to the current root,
 * which Show uses to replace an earlier notice and IsShown to report one.
 */
#include "ui/StatusNotice.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIArt.h"

namespace Zuv {

using namespace platform;

namespace {
// Goes after its time on the real clock, so a paused game (time scale 0) still sees it go.
class StatusNoticeTimer : public Component {
public:
    float seconds = 6.f;
    void Start() override { StartCoroutine(Run()); }

private:
    Routine Run() {
        co_await WaitSecondsRealtime(seconds);
        Destroy(&gameObject());
    }
};

struct Shown {
    Ref<GameObject> root;
};
} // namespace

void StatusNotice::Show(const std::string& text, float seconds) {
    Shown& shown = Engine::Current().State<Shown>();
    // Destroying the old root takes its timer along, so a leftover countdown cannot end the new
    // notice early.
    if (shown.root) Destroy(shown.root.get());
    GameObject* root = GameObject::Create("StatusNotice");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->sortingOrder = Canvas::SORTING_ORDER_MAX - 10;
    GameObject* strip = GameObject::Create("Strip", &root->transform());
    strip->AddComponent<RectTransform>()->Place({0.5f, 1.f}, {0, -150}, {1000, 190});
    auto* face = strip->AddComponent<Image>();
    face->SetSprite(UIArt::Panel());
    face->type = Image::Type::Sliced;
    face->SetColor(UIArt::PANEL);
    // Both the strip and its label give up raycasts, so touches reach the page below.
    face->raycastTarget = false;
    GameObject* line = GameObject::Create("Text", &strip->transform());
    line->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {940, 170});
    auto* label = line->AddComponent<Label>();
    label->fontSize = 46;
    label->bold = true;
    label->raycastTarget = false;
    label->SetText(text);
    label->SetColor(UIArt::TEXT);
    // Run reads the duration when the coroutine starts, so it has to be set before Start.
    root->AddComponent<StatusNoticeTimer>()->seconds = seconds;
    DontDestroyOnLoad(root);
    shown.root = root;
}

bool StatusNotice::IsShown() {
    return static_cast<bool>(Engine::Current().State<Shown>().root);
}

} // namespace Zuv
