#include "ui/MenuFocus.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProceduralSprites.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIHandler.h"
#include "ui/UIPage.h"

namespace Zuv {

using namespace platform;

namespace {
constexpr int RING_ORDER = 32000;   // above every page
constexpr float RING_PAD = 18;      // reference units around the button
constexpr float STICK_EDGE = 0.55f; // stick travel that counts as one step
constexpr float ROW_SLACK = 24;     // pixels: buttons this close in height share a row

// A rounded outline, nine-sliced so it fits any button.
SpritePtr RingSprite() {
    static SpritePtr sprite = [] {
        constexpr int size = 64;
        constexpr float r = 24, thick = 6, half = size * 0.5f;
        auto tex = ProceduralSprites::Draw(size, size, [&](float x, float y) {
            const float qx = std::fabs(x - half) - (half - r), qy = std::fabs(y - half) - (half - r);
            const float d =
                std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
            return std::clamp(0.5f - d, 0.f, 1.f) * std::clamp(d + thick + 0.5f, 0.f, 1.f);
        });
        return Sprite::Create(tex, Vector4(r + 1));
    }();
    return sprite;
}

bool Crossed(float now, float before, float sign) {
    return now * sign > STICK_EDGE && before * sign <= STICK_EDGE;
}
} // namespace

std::vector<Button*> MenuFocus::FocusOrder(const UIPage& page) {
    std::vector<Button*> out;
    for (const auto& b : page.m_buttons) {
        // The dark backdrop of a modal page is a button only to swallow touches.
        if (!b || !b->gameObject().activeInHierarchy() || !b->IsInteractable() ||
            b->gameObject().name() == "DarkPanel")
            continue;
        if (!b->gameObject().GetComponent<RectTransform>()) continue;
        out.push_back(b.get());
    }
    auto centre = [](Button* b) {
        return b->gameObject().GetComponent<RectTransform>()->worldRect().center();
    };
    std::stable_sort(out.begin(), out.end(), [&](Button* a, Button* b) {
        const Vector2 ca = centre(a), cb = centre(b);
        if (std::fabs(ca.y - cb.y) > ROW_SLACK) return ca.y > cb.y;
        return ca.x < cb.x;
    });
    return out;
}

UIPage* MenuFocus::ScopePage() {
    UIHandler* h = UIHandler::I();
    if (!h) return nullptr;
    for (UIPage* p : h->ActivedMenus()) {
        if (!p || !p->IsEnabled() || p->m_dontUseRaycaster) continue;
        if (!FocusOrder(*p).empty()) return p;
        if (p->IsModalUI()) return nullptr; // a modal page without buttons still blocks the ones below
    }
    return nullptr;
}

void MenuFocus::Awake() {
    if (!s_instance) s_instance = this;
    GameObject* go = GameObject::Create("FocusRing");
    DontDestroyOnLoad(go);
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>()->sortingOrder = RING_ORDER;
    GameObject* ring = GameObject::Create("Ring", &go->transform());
    auto* rt = ring->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    auto* img = ring->AddComponent<Image>();
    img->SetSprite(RingSprite());
    img->type = Image::Type::Sliced;
    img->SetColor(Color(1, 0.85f, 0.2f, 1));
    img->raycastTarget = false;
    ring->SetActive(false);
    m_ringObject = go;
    m_ring = img;
}

void MenuFocus::OnDestroy() {
    if (s_instance == this) s_instance = nullptr;
    if (m_ringObject) Destroy(m_ringObject.get());
    if (Engine* e = Engine::CurrentOrNull()) e->input().steeringEnabled = true;
}

void MenuFocus::Hide() {
    m_ringShown = false;
    m_focus.reset();
}

void MenuFocus::Move(const std::vector<Button*>& order, int step) {
    auto it = std::find(order.begin(), order.end(), m_focus.get());
    const int n = static_cast<int>(order.size());
    int index;
    if (!m_ringShown || it == order.end())
        index = step > 0 ? 0 : n - 1; // the first step shows the ring on the first (or last) button
    else
        index = ((static_cast<int>(it - order.begin()) + step) % n + n) % n;
    m_focus = order[static_cast<size_t>(index)];
    m_ringShown = true;
}

void MenuFocus::Update() {
    InputState& in = Engine::Current().input();
    if (in.pointerMoved) Hide();
    UIPage* page = ScopePage();
    const bool modal = UIHandler::I() && UIHandler::I()->HaveModalNode();
    if (!page) {
        Hide();
    } else {
        const auto order = FocusOrder(*page);
        // A click that opened or closed a page moves the ring onto the page that now has the focus.
        if (m_ringShown && std::find(order.begin(), order.end(), m_focus.get()) == order.end())
            m_focus = order.front();
        // Left and right only move the focus where they do not steer.
        const bool sideways = m_ringShown || modal;
        const Vector2 stick = in.padStick;
        const bool shift = in.Key(KeyCode::LeftShift) || in.Key(KeyCode::RightShift);
        const bool next =
            in.KeyDown(KeyCode::Down) || in.KeyDown(KeyCode::S) || (in.KeyDown(KeyCode::Tab) && !shift) ||
            in.PadDown(PadButton::DpadDown) || Crossed(-stick.y, -m_lastStick.y, 1) ||
            (sideways && (in.KeyDown(KeyCode::Right) || in.KeyDown(KeyCode::D) ||
                          in.PadDown(PadButton::DpadRight) || Crossed(stick.x, m_lastStick.x, 1)));
        const bool prev =
            in.KeyDown(KeyCode::Up) || in.KeyDown(KeyCode::W) || (in.KeyDown(KeyCode::Tab) && shift) ||
            in.PadDown(PadButton::DpadUp) || Crossed(stick.y, m_lastStick.y, 1) ||
            (sideways && (in.KeyDown(KeyCode::Left) || in.KeyDown(KeyCode::A) ||
                          in.PadDown(PadButton::DpadLeft) || Crossed(stick.x, m_lastStick.x, -1)));
        if (next != prev) Move(order, next ? 1 : -1);
        const bool submit =
            in.KeyDown(KeyCode::Return) || in.KeyDown(KeyCode::Space) || in.PadDown(PadButton::A);
        if (submit && m_ringShown && m_focus) {
            PointerEventData e;
            m_focus->OnPointerClick(e);
        }
        // On a page that does not block the run, the back key first only hides the ring. On a modal page
        // it does what a tap beside the panel does: a click on the dark backdrop.
        if (in.backDown && m_ringShown && !modal) {
            Hide();
            in.backDown = false;
        } else if (in.backDown && page->IsModalUI()) {
            for (const auto& b : page->m_buttons)
                if (b && b->gameObject().name() == "DarkPanel" && b->gameObject().activeInHierarchy()) {
                    PointerEventData e;
                    b->OnPointerClick(e);
                    in.backDown = false;
                    break;
                }
        }
    }
    m_lastStick = in.padStick;
    in.steeringEnabled = !m_ringShown && !modal;
}

void MenuFocus::LateUpdate() {
    // After the pages have moved: the ring sits on the focused button (a click may have closed its page;
    // the next frame then moves the focus to the page that has it).
    if (!m_ring) return;
    GameObject& ring = m_ring->gameObject();
    const bool visible = m_ringShown && m_focus && m_focus->gameObject().activeInHierarchy();
    ring.SetActive(visible);
    if (!visible) return;
    auto* rt = ring.GetComponent<RectTransform>();
    const Rect r = m_focus->gameObject().GetComponent<RectTransform>()->worldRect();
    const float scale = rt->canvasScale() > 0 ? rt->canvasScale() : 1;
    rt->SetAnchoredPosition(r.center() / scale);
    rt->SetSizeDelta(r.size / scale + Vector2(2 * RING_PAD));
}

} // namespace Zuv
