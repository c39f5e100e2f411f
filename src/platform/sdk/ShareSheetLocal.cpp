/*
 * Records the share requests it gets and, when an engine is running, shows a toast with a title,
 * the file's path and a button that opens the file's folder. Share takes down the previous toast
 * before it builds the next one, and the toast's own component removes it when its time is up. The
 * process-wide share and review clients are held in service slots, whose factories make the
 * desktop versions unless others were set. The review client just counts and logs its calls.
 */
#include "platform/sdk/ShareSheetLocal.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ServiceSlot.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProceduralSprites.h"
#include "platform/ui/UI.h"

namespace platform {

namespace {

// Cuts at the last slash: "/a/b.png" gives "/a", "/b.png" gives "/" rather than an empty string,
// and a bare "b.png" gives "." for the current folder.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

// Hides its toast once its time is up; a later share makes a new one.
class ShareToast final : public Component {
public:
    // Must be set when the component is added; left at 0, the time would count from startup and
    // the toast could vanish on its first Update.
    float shownAt = 0;
    void Update() override {
        if (Time().realtimeSinceStartup - shownAt >= ShareSheetLocal::TOAST_SECONDS) Destroy(&gameObject());
    }
};

Label* AddLabel(Transform& parent, const char* name, const std::string& text, float size, Vector2 pos,
                Vector2 box) {
    auto* go = GameObject::Create(name, &parent);
    go->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, pos, box);
    auto* l = go->AddComponent<Label>();
    l->SetText(text);
    l->fontSize = size;
    l->richText = false; // file names are shown as they are
    l->raycastTarget = false;
    return l;
}

GameObject* BuildToast(const ShareRequest& r) {
    auto* root = GameObject::Create("ShareToast");
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = Canvas::SORTING_ORDER_MAX; // over every page
    root->AddComponent<GraphicRaycaster>();
    auto* panel = GameObject::Create("Panel", &root->transform());
    // Below the score and the level bar, over the open middle of the tube.
    panel->AddComponent<RectTransform>()->Place({0.5f, 1}, {0, -690}, {1000, 280});
    auto* card = panel->AddComponent<Image>();
    card->SetSprite(ProceduralSprites::RoundedRect());
    card->type = Image::Type::Sliced;
    card->SetColor(Color(0.05f, 0.04f, 0.12f, 0.88f));
    Transform& t = panel->transform();
    // The first non-empty of subject and text is the title; the fixed words serve a request with
    // neither.
    const std::string title = !r.subject.empty() ? r.subject : !r.text.empty() ? r.text : "Screenshot saved";
    AddLabel(t, "Title", title, 44, {0, 90}, {940, 70})->bold = true;
    AddLabel(t, "Path", r.filePath, 30, {0, 10}, {940, 90});
    auto* button = GameObject::Create("OpenFolderButton", &t);
    button->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, -90}, {420, 80});
    auto* face = button->AddComponent<Image>();
    face->SetSprite(ProceduralSprites::RoundedRect());
    face->type = Image::Type::Sliced;
    face->SetColor(Color(0.18f, 0.82f, 0.93f, 1));
    // The listener keeps its own copy of the folder, because the click comes long after the
    // request reference has gone.
    const std::string folder = FolderOf(r.filePath);
    button->AddComponent<Button>()->onClick().AddListener([folder] { Device::Get().OpenFolder(folder); });
    Label* open = AddLabel(button->transform(), "Text", "OPEN FOLDER", 36, {0, 0}, {420, 80});
    open->SetColor(Color(0.05f, 0.04f, 0.12f, 1));
    open->bold = true; // the game's button face
    root->AddComponent<ShareToast>()->shownAt = Time().realtimeSinceStartup;
    DontDestroyOnLoad(root);
    return root;
}

} // namespace

ShareSheet& ShareSheet::Get() {
    return ServiceSlot<ShareSheet>::Get([] { return std::make_unique<ShareSheetLocal>(); });
}

void ShareSheet::Set(std::unique_ptr<ShareSheet> sheet) {
    ServiceSlot<ShareSheet>::Set(std::move(sheet));
}

StoreReview& StoreReview::Get() {
    return ServiceSlot<StoreReview>::Get([] { return std::make_unique<StoreReviewLocal>(); });
}

void StoreReview::Set(std::unique_ptr<StoreReview> review) {
    ServiceSlot<StoreReview>::Set(std::move(review));
}

GameObject* ShareSheetLocal::toast() const {
    return m_toast.get();
}

void ShareSheetLocal::Share(const ShareRequest& request) {
    // Recorded before the engine check, so a host without an engine still finds the request in
    // requests().
    m_requests.push_back(request);
    Log::Info(Str("Share: ", request.filePath, request.text.empty() ? "" : " with text"));
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return;
    // The old toast has to go before m_toast is overwritten, or nothing here could reach it any
    // more.
    Dismiss();
    UI::Install(*engine);
    m_toast = BuildToast(request);
}

void ShareSheetLocal::Dismiss() {
    // Destroyed at once, not through Destroy as the timeout does, so the toast is gone when the
    // caller goes on to take a screenshot.
    if (GameObject* old = m_toast.get()) DestroyImmediate(old);
}

bool StoreReviewLocal::RequestReview() {
    ++m_requests;
    Log::Info("Review: no store on this platform; the review dialog is not shown");
    return false;
}

} // namespace platform
