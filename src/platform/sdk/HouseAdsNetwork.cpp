// One file on purpose: the network thread and the pages it opens on the main thread hand each ad over
// between them, and the hand-over reads best in one place.
#include "platform/sdk/HouseAdsNetwork.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ServiceSlot.h"
#include "platform/core/SessionState.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProceduralSprites.h"
#include "platform/ui/RectTransform.h"

namespace platform {

namespace {

// Session-wide settings that the constructor's default argument copies. A network already running
// keeps its own copy in m_settings.
HouseAdsSettings& SettingsSlot() { return SessionState::Current().Get<HouseAdsSettings>(); }

AdEvent Event(AdEventType type, std::string message = "") {
    AdEvent e;
    e.type = type;
    e.message = std::move(message);
    return e;
}

// The page sits 10 below the highest order and the banner's canvas one lower still, so an open
// page covers the banner.
constexpr int OVERLAY_ORDER = Canvas::SORTING_ORDER_MAX - 10; // above every menu
constexpr float BANNER_HEIGHT = 160;                            // reference units
constexpr Color CARD{0.10f, 0.08f, 0.22f, 1};
constexpr Color GOLD{1.0f, 0.78f, 0.16f, 1};
constexpr Color SHADE{0, 0, 0, 0.82f};

GameObject* Node(Transform& parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create(name, &parent);
    go->AddComponent<RectTransform>()->Place(anchor, pos, size);
    return go;
}

// Without a sprite the image is a plain coloured rectangle. Touches pass through unless asked for;
// the shade and the close button are the two that ask.
Image* Fill(GameObject& go, Color c, const SpritePtr& sprite = nullptr, bool catchesTouches = false) {
    auto* img = go.AddComponent<Image>();
    img->SetSprite(sprite);
    if (sprite) img->type = Image::Type::Sliced;
    img->SetColor(c);
    img->raycastTarget = catchesTouches;
    return img;
}

// Labels are never touch targets, so a tap on the "X" reaches the round button under it.
Label* Text(Transform& parent, const char* name, Vector2 pos, Vector2 size, float fontSize,
            const std::string& s, Color c = Color(1, 1, 1, 1)) {
    auto* l = Node(parent, name, {0.5f, 0.5f}, pos, size)->AddComponent<Label>();
    l->fontSize = fontSize;
    l->bold = true;
    l->raycastTarget = false;
    l->SetText(s);
    l->SetColor(c);
    return l;
}

GameObject* RootCanvas(const char* name, int order) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>()->sortingOrder = order;
    go->AddComponent<GraphicRaycaster>();
    DontDestroyOnLoad(go); // an ad stays up while the game loads its next scene
    return go;
}

// Does nothing when no engine exists, since a page can also close while its engine is going away.
void SetOverlayOpen(bool open) {
    if (Engine* engine = Engine::CurrentOrNull()) engine->input().overlayOpen = open;
}

// The full-screen ad page: counts down (rewarded), closes on its button, on the back key, or by itself.
// Like a phone's ad it takes every tap and key while open (InputGate): it reads them itself, and the
// game below sees none.
class HouseAdOverlay : public Component {
public:
    // Set while the page is open and emptied by the first Close, so it doubles as the "still open"
    // flag.
    std::function<void(bool watchedToEnd, bool objectGone)> onClosed;
    Ref<Label> countdown;
    Ref<GameObject> closeButton;
    float lockedFor = 0; // seconds before the close button appears
    float autoClose = 0; // > 0: closes by itself after that many seconds
    float shownFor = 0;
    bool pressOnClose = false; // the press under way began on the close button

    void Awake() override { SetOverlayOpen(true); }
    void Update() override {
        shownFor += Time().unscaledDeltaTime;
        // Time left on the lock. An interstitial keeps lockedFor at 0, so this is zero or below
        // from the first frame.
        const float left = lockedFor - shownFor;
        // Rounds up so the text never shows 0 while still locked: with 5 s locked and 0.2 s shown,
        // 4.8 reads "Reward in 5", and 0.3 left reads 1.
        if (countdown)
            countdown->SetText(left > 0 ? "Reward in " + std::to_string(int(std::ceil(left)))
                                        : "Reward earned!");
        if (closeButton && !closeButton->activeSelf() && left <= 0) closeButton->SetActive(true);
        const OverlayInput& in = Engine::Current().input().overlay;
        // A tap counts when it both starts and ends on the button, so a finger that slides onto it
        // closes nothing. The order matters: down is read before up, so a press and release within
        // one frame still count, and the flag is cleared only after the release has been judged.
        if (in.pointerDown) pressOnClose = OnCloseButton(in.pointerPosition);
        const bool tappedClose = in.pointerUp && pressOnClose && OnCloseButton(in.pointerPosition);
        if (!in.pointerHeld) pressOnClose = false;
        // The later of the two times wins, so closing by itself never cuts a countdown short:
        // autoClose 2 with lockedFor 5 closes at 5 s, with the reward earned.
        if (autoClose > 0 && shownFor >= std::max(autoClose, lockedFor))
            Close(true);
        else if (tappedClose)
            Close(true);
        else if (in.backDown)
            Close(left <= 0);
    }
    // False while the button is still hidden, so a tap on its place during the countdown does
    // nothing.
    bool OnCloseButton(Vector2 at) const {
        if (!closeButton || !closeButton->activeInHierarchy()) return false;
        auto* rect = closeButton->GetComponent<RectTransform>();
        return rect && rect->worldRect().Contains(at);
    }
    // Closes once; later calls find onClosed empty and return. That matters because a tap can
    // arrive both through Update and through the Button's listener, and because destroying the
    // page after a normal close runs OnDestroy, which calls this again.
    void Close(bool watchedToEnd, bool objectGone = false) {
        if (!onClosed) return;
        SetOverlayOpen(false);
        // The callback is moved to a local and the member emptied before the call, so a nested
        // Close cannot report the same ad twice and the function stays alive while it runs.
        auto done = std::move(onClosed);
        onClosed = nullptr;
        done(watchedToEnd, objectGone);
    }
    // Destroyed with its engine while open: the ad counts as closed early.
    void OnDestroy() override { Close(false, true); }
};

// Keeps the strip in step with the banner's state, which the network's thread may change at any time.
class HouseAdBannerStrip : public Component {
public:
    std::function<void()> refresh;
    void Update() override {
        if (refresh) refresh();
    }
};

} // namespace

// Makes a HouseAdsNetwork on demand when no other network has been put in the slot.
AdsNetwork& AdsNetwork::Get() {
    return ServiceSlot<AdsNetwork>::Get([] { return std::make_unique<HouseAdsNetwork>(); });
}

// Passes no factory, so callers can look for a network without starting one and its thread.
AdsNetwork* AdsNetwork::GetIfMade() {
    return ServiceSlot<AdsNetwork>::GetIfMade();
}

void AdsNetwork::Set(std::unique_ptr<AdsNetwork> network) {
    ServiceSlot<AdsNetwork>::Set(std::move(network));
}

void HouseAdsNetwork::Configure(const HouseAdsSettings& settings) {
    SettingsSlot() = settings;
}
const HouseAdsSettings& HouseAdsNetwork::Configured() {
    return SettingsSlot();
}

// Out-of-range settings are pulled in: a fill rate of 1.5 becomes 1 and a latency of -20 becomes
// 0. The thread starts last, in the body, when every member Run uses has been initialized.
HouseAdsNetwork::HouseAdsNetwork(HouseAdsSettings settings)
    : m_settings(std::move(settings)), m_rng(std::random_device{}()) {
    m_settings.fillRate = std::clamp(m_settings.fillRate, 0.f, 1.f);
    m_settings.latencyMs = std::max(m_settings.latencyMs, 0);
    m_thread = std::thread([this] { Run(); });
}

HouseAdsNetwork::~HouseAdsNetwork() {
    {
        // Set under the mutex, so Run cannot check m_stop, miss the wake-up and then sleep on.
        // Tasks still waiting are dropped.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // Joined before the pages go, so no listener runs from here on. Closing an open page below
    // still posts its events into m_tasks, but nobody raises them.
    m_thread.join();
    if (Engine::CurrentOrNull()) {
        if (m_overlay) DestroyImmediate(m_overlay.get());
        if (m_banner) DestroyImmediate(m_banner.get());
        Screen::SetBottomInset(0);
    }
}

// Nothing to set up: the constructor has already started the thread, and the app id is not used.
void HouseAdsNetwork::Initialize(const std::string&) {}

AdsNetwork::AdId HouseAdsNetwork::Create(AdFormat format, const std::string& unitId, Listener listener) {
    std::lock_guard lock(m_mutex);
    // Ids start at 1, which leaves 0 free to mean "no full-screen ad" in m_fullScreen.
    const AdId id = m_nextId++;
    m_ads[id] = Ad{format, unitId, std::move(listener)};
    return id;
}

// Decides the outcome at once but only queues it: the ad's loaded state changes when Run takes the
// task after the latency. An unknown ad, or one already loading, is ignored without an event.
void HouseAdsNetwork::Load(AdId id, const AdRequest&) {
    bool success = false;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_ads.find(id);
        if (it == m_ads.end() || it->second.loading) return;
        it->second.loading = true;
        ++m_loads;
        // A small xorshift; the fill draw needs no quality, only independence from the game's random.
        m_rng ^= m_rng << 13;
        m_rng ^= m_rng >> 7;
        m_rng ^= m_rng << 17;
        // The draw runs from 0 to 0.999999, so a rate of 1 always fills and 0 never does. At 0.25,
        // a draw of 249999 fills and 250000 does not.
        success = double(m_rng % 1000000) / 1000000.0 < double(m_settings.fillRate);
    }
    // Like a real network's ads, ours need a connection.
    const bool offline = Device::Get().offline();
    if (offline) success = false;
    // The flag after the event marks the task as ending a load, and success is what IsLoaded will
    // report from then on.
    Task t{Clock::now() + std::chrono::milliseconds(m_settings.latencyMs), id,
           success   ? Event(AdEventType::Loaded)
           : offline ? Event(AdEventType::FailedToLoad, "No network connection")
                     : Event(AdEventType::FailedToLoad, "No fill"),
           true, success};
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(t));
    }
    m_wake.notify_all();
}

bool HouseAdsNetwork::IsLoaded(AdId id) const {
    std::lock_guard lock(m_mutex);
    auto it = m_ads.find(id);
    return it != m_ads.end() && it->second.loaded;
}

// Queues an event for the network's thread, so a listener never runs inside the call that caused
// the event.
void HouseAdsNetwork::Post(AdId id, AdEvent event, int delayMs) {
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(
            {Clock::now() + std::chrono::milliseconds(delayMs), id, std::move(event), false, false});
    }
    m_wake.notify_all();
}

// The thread's loop: takes the task due first, sleeps until its time, then raises its event. The
// mutex is held except while waiting and while a listener runs.
void HouseAdsNetwork::Run() {
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_tasks.empty()) {
            m_idle.notify_all();
            m_wake.wait(lock);
            continue;
        }
        // Among equal times the earliest queued task is picked, and erase keeps the order of the
        // rest. So Rewarded, posted just before Closed, is also raised before it.
        auto next = std::min_element(m_tasks.begin(), m_tasks.end(),
                                     [](const Task& a, const Task& b) { return a.due < b.due; });
        if (next->due > Clock::now()) {
            const Clock::time_point due = next->due; // the list may grow (and move) while we wait
            // A newly queued task wakes this early and the search starts over: while a load waits
            // 300 ms, an event posted without delay goes first.
            m_wake.wait_until(lock, due);
            continue;
        }
        Task task = std::move(*next);
        m_tasks.erase(next);
        auto it = m_ads.find(task.ad);
        if (it == m_ads.end()) continue; // destroyed meanwhile
        // Updated before the listener is called, so IsLoaded already answers correctly inside it.
        if (task.completesLoad) {
            it->second.loading = false;
            it->second.loaded = task.success;
        }
        // Copied, because the ad may be destroyed on another thread once the lock is released.
        Listener listener = it->second.listener;
        ++m_busy;
        // Listeners run unlocked, since one that calls Load or IsLoaded would otherwise deadlock
        // on the mutex. m_busy tells WaitIdle that a taken task is still being raised.
        lock.unlock();
        if (listener) listener(task.event);
        lock.lock();
        --m_busy;
    }
}

void HouseAdsNetwork::Settle() {
    // Bounded: a listener that hangs must not freeze the game.
    WaitIdle(std::chrono::seconds(2));
}

// Tasks due later do not count, so a load with 300 ms to go does not hold this up. False means the
// timeout passed first. A listener must not call it: its own task keeps m_busy above 0 until the
// timeout.
bool HouseAdsNetwork::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    const auto until = Clock::now() + timeout;
    while (Clock::now() < until) {
        const bool due =
            std::any_of(m_tasks.begin(), m_tasks.end(), [](const Task& t) { return t.due <= Clock::now(); });
        if (!due && m_busy == 0) return true;
        // Polls every 5 ms because Run signals m_idle only when the list is empty, which does not
        // happen while a later task is waiting.
        m_idle.wait_for(lock, std::chrono::milliseconds(5));
    }
    return false;
}

// Main thread only, as it builds the page. A banner is merely marked as wanted and may appear
// later, once loaded; a full-screen ad must be loaded already.
void HouseAdsNetwork::Show(AdId id) {
    AdFormat format;
    bool loaded;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_ads.find(id);
        if (it == m_ads.end()) return;
        format = it->second.format;
        loaded = it->second.loaded;
        if (format == AdFormat::Banner) {
            it->second.shown = true;
        } else if (loaded) {
            // Checked before the ad is spent, so an ad refused here stays loaded for a later Show.
            if (m_fullScreen) return;  // one full-screen ad at a time
            it->second.loaded = false; // a shown ad is spent
        }
    }
    if (format == AdFormat::Banner) {
        m_bannerWanted = true;
        UpdateBanner();
        return;
    }
    if (!loaded || m_fullScreen) {
        // A rewarded ad reports that it was not ready; an interstitial is skipped silently.
        if (format == AdFormat::Rewarded) Post(id, Event(AdEventType::FailedToShow, "The ad is not ready"));
        return;
    }
    m_fullScreen = id;
    const bool rewarded = format == AdFormat::Rewarded;
    GameObject* root = RootCanvas("HouseAdOverlay", OVERLAY_ORDER);
    Transform& t = root->transform();
    GameObject* shade = Node(t, "Shade", {0.5f, 0.5f}, {0, 0}, {0, 0});
    shade->GetComponent<RectTransform>()->Stretch();
    Fill(*shade, SHADE, nullptr, true); // takes every touch: the game below sees none
    GameObject* card = Node(t, "AdCard", {0.5f, 0.5f}, {0, 0}, {900, 1200});
    Fill(*card, CARD, ProceduralSprites::RoundedRect());
    Transform& c = card->transform();
    Text(c, "Tag", {-330, 540}, {180, 70}, 40, "AD", GOLD);
    Text(c, "Title", {0, 380}, {820, 120}, 76, m_settings.title);
    // The advertised game's icon: a ball at the bottom of a tube seen end-on, on a rounded tile.
    GameObject* art = Node(c, "Art", {0.5f, 0.5f}, {0, 60}, {420, 420});
    Fill(*art, Color(0.22f, 0.17f, 0.46f, 1), ProceduralSprites::RoundedRect());
    Fill(*Node(art->transform(), "OuterRing", {0.5f, 0.5f}, {0, 0}, {350, 350}), Color(0.32f, 0.85f, 1, 1),
         ProceduralSprites::Ring(128, 0.12f));
    Fill(*Node(art->transform(), "InnerRing", {0.5f, 0.5f}, {0, 0}, {190, 190}), GOLD, ProceduralSprites::Ring(128, 0.16f));
    Fill(*Node(art->transform(), "Ball", {0.5f, 0.5f}, {0, -120}, {96, 96}), Color(1, 0.36f, 0.52f, 1),
         ProceduralSprites::Circle());
    Label* pitch = Text(c, "Pitch", {0, -270}, {800, 200}, 46, m_settings.pitch);
    pitch->wrap = true;
    // Lies inside the card's top right corner: centre 360 plus half of 130 gives 425 of the card's
    // 450, and 520 plus 65 gives 585 of 600.
    GameObject* close = Node(c, "AdCloseButton", {0.5f, 0.5f}, {360, 520}, {130, 130});
    Fill(*close, Color(1, 1, 1, 0.9f), ProceduralSprites::Circle(), true);
    Text(close->transform(), "X", {0, 0}, {130, 130}, 64, "X", CARD);
    auto* overlay = root->AddComponent<HouseAdOverlay>();
    overlay->closeButton = close;
    overlay->autoClose = m_settings.autoCloseSeconds;
    if (rewarded) {
        overlay->lockedFor = std::max(m_settings.rewardedSeconds, 0.f);
        overlay->countdown = Text(c, "Countdown", {0, -480}, {800, 100}, 54, "", GOLD);
        // Update switches the button on when the countdown ends. With no countdown it is visible
        // from the start.
        if (overlay->lockedFor > 0) close->SetActive(false);
    }
    close->AddComponent<Button>()->onClick().AddListener([overlay] { overlay->Close(true); });
    overlay->onClosed = [this, id](bool watched, bool gone) { OnOverlayClosed(id, watched, gone); };
    m_overlay = root;
    Post(id, Event(AdEventType::Opened));
}

void HouseAdsNetwork::CloseFullScreen(bool watchedToEnd) {
    if (!m_overlay) return;
    if (auto* o = m_overlay->GetComponent<HouseAdOverlay>()) o->Close(watchedToEnd);
}

// Frees the full-screen slot, then queues the events. objectGone means the page is already being
// destroyed, so it must not be destroyed again here.
void HouseAdsNetwork::OnOverlayClosed(AdId id, bool watchedToEnd, bool objectGone) {
    // The namespace is spelled out because the member Destroy(AdId) hides the function for
    // objects.
    if (m_overlay && !objectGone) platform::Destroy(m_overlay.get());
    m_overlay.reset();
    m_fullScreen = 0;
    bool rewarded = false;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_ads.find(id);
        // An ad destroyed while its page was open earns nothing, and Run drops its Closed event
        // too.
        rewarded = it != m_ads.end() && it->second.format == AdFormat::Rewarded;
    }
    if (rewarded && watchedToEnd) {
        AdEvent reward = Event(AdEventType::Rewarded);
        reward.rewardAmount = 1;
        reward.rewardType = "coins";
        Post(id, reward);
    }
    Post(id, Event(AdEventType::Closed));
}

bool HouseAdsNetwork::IsShowingFullScreen() const {
    return m_fullScreen != 0;
}

void HouseAdsNetwork::Hide(AdId id) {
    {
        std::lock_guard lock(m_mutex);
        auto it = m_ads.find(id);
        if (it == m_ads.end() || it->second.format != AdFormat::Banner) return;
        it->second.shown = false;
    }
    m_bannerWanted = false;
    UpdateBanner();
}

void HouseAdsNetwork::Destroy(AdId id) {
    bool banner = false;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_ads.find(id);
        if (it == m_ads.end()) return;
        banner = it->second.format == AdFormat::Banner;
        // Tasks still queued for this ad stay in the list; Run discards them when it no longer
        // finds the id.
        m_ads.erase(it);
    }
    if (banner) {
        m_bannerWanted = false;
        if (m_banner) platform::Destroy(m_banner.get());
        m_banner.reset();
        Screen::SetBottomInset(0);
    }
}

// The strip shows while a banner is wanted on screen and loaded; its canvas is built on first need and
// follows the banner's state every frame.
void HouseAdsNetwork::UpdateBanner() {
    bool loaded = false;
    {
        std::lock_guard lock(m_mutex);
        for (auto& [id, ad] : m_ads)
            if (ad.format == AdFormat::Banner && ad.shown && ad.loaded) loaded = true;
    }
    if (m_bannerWanted && !m_banner) {
        GameObject* root = RootCanvas("HouseAdBanner", OVERLAY_ORDER - 1);
        GameObject* strip = Node(root->transform(), "BannerStrip", {0.5f, 0}, {0, BANNER_HEIGHT / 2}, {1080, BANNER_HEIGHT});
        Fill(*strip, CARD);
        Text(strip->transform(), "Text", {0, 0}, {1040, 150}, 46, "AD  \xC2\xB7  " + m_settings.title, GOLD);
        strip->SetActive(false);
        // Placed on the root, which stays active, and not on the strip, which is switched off
        // while no banner is loaded. That way the refresh keeps running and notices when a load
        // finishes.
        root->AddComponent<HouseAdBannerStrip>()->refresh = [this] { UpdateBanner(); };
        m_banner = root;
    }
    if (!m_banner) return;
    GameObject* strip = m_banner->transform().Find("BannerStrip")
                            ? &m_banner->transform().Find("BannerStrip")->gameObject()
                            : nullptr;
    const bool visible = m_bannerWanted && loaded;
    if (strip && strip->activeSelf() != visible) strip->SetActive(visible);
    const Canvas* canvas = m_banner->GetComponent<Canvas>();
    const float scale = canvas ? canvas->ScaleFactorFor(Screen::width(), Screen::height()) : 1.f;
    // The inset is in pixels: 160 reference units at a scale of 0.5 reserve 80. A hidden strip
    // gives the space back.
    Screen::SetBottomInset(visible ? static_cast<int>(std::lround(BANNER_HEIGHT * scale)) : 0);
}

} // namespace platform
