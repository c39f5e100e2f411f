#include "services/ZuvAdsNotice.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIArt.h"

namespace Zuv {

using namespace platform;

namespace {
// The notice up in the current engine, if any.
struct Shown {
    Ref<GameObject> notice;
};
Ref<GameObject>& Notice() { return Engine::Current().State<Shown>().notice; }

Label* AddText(Transform& parent, const char* name, Vector2 pos, Vector2 size, float fontSize,
               const std::string& s, Color c) {
    GameObject* go = GameObject::Create(name, &parent);
    go->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, pos, size);
    auto* l = go->AddComponent<Label>();
    l->fontSize = fontSize;
    l->bold = true;
    l->raycastTarget = false;
    l->SetText(s);
    l->SetColor(c);
    return l;
}
} // namespace

void ZuvAdsNotice::Show(const std::string& text, const std::string& button) {
    Close();
    GameObject* root = GameObject::Create("AdsNotice");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->sortingOrder = Canvas::SORTING_ORDER_MAX - 20;
    root->AddComponent<GraphicRaycaster>();
    Transform& t = root->transform();
    GameObject* shade = GameObject::Create("Shade", &t);
    shade->AddComponent<RectTransform>()->Stretch();
    shade->AddComponent<Image>()->SetColor(UIArt::BACKDROP); // takes the touches below
    GameObject* panel = GameObject::Create("Panel", &t);
    panel->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {860, 520});
    auto* face = panel->AddComponent<Image>();
    face->SetSprite(UIArt::Panel());
    face->type = Image::Type::Sliced;
    face->SetColor(UIArt::PANEL);
    AddText(panel->transform(), "Text", {0, 90}, {800, 200}, 64, text, UIArt::TEXT);
    GameObject* ok = GameObject::Create("NoticeButton", &panel->transform());
    ok->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, -140}, {360, 140});
    auto* pill = ok->AddComponent<Image>();
    pill->SetSprite(UIArt::Pill());
    pill->type = Image::Type::Sliced;
    pill->SetColor(UIArt::ACCENT);
    AddText(ok->transform(), "Label", {0, 0}, {360, 140}, 60, button, UIArt::PANEL);
    ok->AddComponent<Button>()->onClick().AddListener([] { Close(); });
    Notice() = root;
}

bool ZuvAdsNotice::IsShown() {
    return static_cast<bool>(Notice());
}

void ZuvAdsNotice::Close() {
    Ref<GameObject>& notice = Notice();
    if (notice) platform::Destroy(notice.get());
    notice.reset();
}

} // namespace Zuv
