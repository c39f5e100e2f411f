#include "scenes/BootScenes.h"
#include "ui/theLocalizer.h"
#include "ui/ZuvLocalizedText.h"

#include <algorithm>
#include <string>

#include "content/RingRecipes.h"
#include "content/TrackRecipe.h"
#include "fx/FadeOutScreen.h"
#include "progress/RunCarryOver.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"
#include "scenes/IngameScene.h"
#include "scenes/IngameSceneSkins.h"
#include "scenes/IngameSceneSounds.h"
#include "services/LoadingGame.h"
#include "services/SplashGoneDetector.h"
#include "services/ZuvFirstLoader.h"
#include "services/ZuvGameLoader.h"
#include "services/ZuvLogoHandler.h"
#include "services/MenuSystem.h"
#include "ui/UIArt.h"

namespace scenes {

using namespace platform;
using Zuv::UIArt;

namespace {

constexpr Vector2 CENTRE{0.5f, 0.5f};
constexpr Color INK{0.16f, 0.11f, 0.36f, 1}; // the logo's letters: the menus' deep violet
constexpr Color LOADING_BG{0.10f, 0.07f, 0.24f, 1};

GameObject* Node(Transform& parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create(name, &parent);
    go->AddComponent<RectTransform>()->Place(anchor, pos, size);
    return go;
}

Image* Fill(Transform& parent, const char* name, Color c) {
    GameObject* go = GameObject::Create(name, &parent);
    go->AddComponent<RectTransform>()->Stretch();
    auto* img = go->AddComponent<Image>();
    img->SetColor(c);
    img->raycastTarget = false;
    return img;
}

Image* Shape(Transform& parent, const char* name, const SpritePtr& sprite, Vector2 pos, Vector2 size,
             Color c) {
    auto* img = Node(parent, name, CENTRE, pos, size)->AddComponent<Image>();
    img->SetSprite(sprite);
    if (sprite && sprite != UIArt::Circle()) img->type = Image::Type::Sliced;
    img->SetColor(c);
    img->raycastTarget = false;
    return img;
}

Label* Text(Transform& parent, const char* name, Vector2 pos, Vector2 size, float fontSize,
            const std::string& s, Color c, bool bold) {
    auto* l = Node(parent, name, CENTRE, pos, size)->AddComponent<Label>();
    l->fontSize = fontSize;
    l->bold = bold;
    l->wrap = false;
    l->raycastTarget = false;
    l->SetText(s);
    l->SetColor(c);
    return l;
}

Transform& Screen(const char* name, int sortingOrder) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return go->transform();
}

// The maker's mark: a snake's coil of three discs over the name.
void LogoMark(Transform& t, Vector2 at, float scale, Color ink) {
    const Color coil[3] = {UIArt::HOT, UIArt::ACCENT, Color(0.3f, 0.85f, 1, 1)};
    for (int i = 0; i < 3; ++i)
        Shape(t, "Coil", UIArt::Circle(),
              at + Vector2((static_cast<float>(i) - 1) * 120 * scale, 170 * scale), Vector2(100 * scale),
              coil[i]);
    Text(t, "Name", at, {1000 * scale, 200 * scale}, 170 * scale, "BRAKKEL", ink, true);
    Text(t, "Games", at + Vector2(0, -140 * scale), {1000 * scale, 90 * scale}, 60 * scale, "G A M E S", ink,
         false);
}

// A short rising bell: three notes of a major chord over a soft low tone.
AudioClipPtr LogoChime() {
    auto clip = AudioClip::FromFloat({}, Synth::SAMPLE_RATE, 1);
    const float notes[3] = {3, 7, 10}; // C5, E5, G5 above A4
    for (int i = 0; i < 3; ++i) {
        Tone t;
        t.wave = Waveform::Sine;
        t.frequency = Synth::Note(notes[i]);
        t.duration = 0.7f - 0.12f * static_cast<float>(i);
        t.volume = 0.45f;
        t.envelope = {0.004f, 0.25f, 0.35f, 0.3f};
        Synth::Mix(*clip, t, 0.11f * static_cast<float>(i));
    }
    Tone low;
    low.wave = Waveform::Triangle;
    low.frequency = Synth::Note(-9);
    low.duration = 0.9f;
    low.volume = 0.25f;
    low.envelope = {0.01f, 0.3f, 0.4f, 0.4f};
    Synth::Mix(*clip, low, 0);
    Synth::Normalize(*clip, 0.7f);
    return clip;
}

// The loading screen fades in over the logo; its bar follows the game scene's background load and never
// moves backwards; when the game is let in, the screen goes black and the game fades in from it.
class LoadingBar : public Component {
public:
    static constexpr float FADE_IN = 0.3f;   // seconds
    static constexpr float GAME_FADE_IN = 2; // speed factor of the fade from black into the game
    static constexpr float FILL_SECONDS = 0.8f; // quickest fill, within the loading screen's minimum time
    Ref<Zuv::LoadingGame> m_loader;
    Ref<Image> m_bar;
    Ref<Label> m_percent;
    Ref<CanvasGroup> m_group;

    void Update() override {
        if (m_group && m_group->alpha < 1)
            m_group->alpha = std::min(1.f, m_group->alpha + Time().deltaTime / FADE_IN);
        if (!m_handedOver && Snake::RunCarryOver::Current().isGameLoaded) {
            m_handedOver = true;
            if (Zuv::FadeOutScreen* fade = Zuv::FadeOutScreen::Instance()) {
                fade->Reset(1);
                fade->BeginFade(-1, GAME_FADE_IN);
            }
        }
        if (!m_loader || !m_bar) return;
        // A fast load is done in a frame or two: the bar still fills over the screen's minimum time.
        m_shown = std::max(m_shown, std::min(m_loader->LoadProgress(), m_shown + Time().deltaTime / FILL_SECONDS));
        m_bar->SetFillAmount(m_shown);
        if (m_percent) {
            const int pct = static_cast<int>(m_shown * 100 + 0.5f);
            if (pct != m_lastPct) {
                m_lastPct = pct;
                m_percent->SetText(std::to_string(pct) + "%");
            }
        }
    }

private:
    float m_shown = 0;
    int m_lastPct = -1;
    bool m_handedOver = false;
};

// Once the game scene's content is prepared, draws it for a few frames under the opaque loading screen:
// a software GL compiles each shader and blend variant at its first draw and uploads textures at their
// first use, which would otherwise stall the game scene's first frame.
class GpuWarmup : public Component {
public:
    static constexpr int FRAMES = 3;
    Ref<Zuv::LoadingGame> m_loader;
    Ref<CanvasGroup> m_cover; // the loading screen must be opaque before anything is drawn under it

    void Update() override {
        if (m_frames < 0) {
            if (!m_loader || m_loader->LoadProgress() < 1 || (m_cover && m_cover->alpha < 1)) return;
            Build();
            m_frames = 0;
        } else if (++m_frames == FRAMES && m_root) {
            Destroy(m_root.get());
        }
    }

private:
    void Add(Transform& parent, const MeshPtr& mesh, MaterialPtr mat, Vector3 at) {
        GameObject* go = GameObject::Create("Warm", &parent);
        go->transform().SetLocalPosition(at);
        go->AddComponent<MeshRenderer>(mesh, std::move(mat));
    }

    void Build() {
        GameObject* root = GameObject::Create("GpuWarmup", &transform());
        m_root = root;
        Transform& t = root->transform();
        GameObject* camGo = GameObject::Create("WarmCamera", &t);
        camGo->transform().SetLocalPosition({0, 0, -6});
        auto* cam = camGo->AddComponent<Camera>();
        cam->depth = -100;
        const SkinCatalogue& skins = GameSkins();
        const MeshPtr ball = MeshBuilder::Sphere(0.5f, 12, 8);
        float x = -2;
        for (const SnakeSkinArt& art : skins.snakeSkins) {
            auto lit = std::make_shared<Material>(Shaders::Lit);
            lit->SetMainTexture(art.texture);
            lit->SetFloat("_Glossiness", 0.45f);
            Add(t, ball, lit, {x, 1, 0});
            x += 0.3f;
        }
        const MeshPtr tube = MeshBuilder::Tube(1, 2, 16);
        for (const Snake::PipeSkin& pipe : skins.pipeSkins) {
            auto m = std::make_shared<Material>(Shaders::Tube);
            m->SetMainTexture(pipe.m_pipeTexture);
            m->SetTexture("_Indentmap", content::TrackRecipe::CleanSurface());
            Add(t, tube, m, {0, -1, 1});
        }
        Add(t, ball, content::RingRecipes::BrokenMaterial(), {1, 0, 0});
        Add(t, ball, content::RingRecipes::DeadlyMaterial(), {-1, 0, 0});
        auto blended = std::make_shared<Material>(Shaders::Lit);
        blended->transparent = true;
        blended->renderQueue = 3000;
        Add(t, ball, blended, {0, 0, 0});
        auto unlit = std::make_shared<Material>(Shaders::Unlit);
        Add(t, ball, unlit, {0.5f, 0.5f, 0});
        for (bool additive : {false, true}) {
            GameObject* go = GameObject::Create("WarmParticles", &t);
            auto* ps = go->AddComponent<ParticleSystem>();
            auto m = std::make_shared<Material>(Shaders::Particle);
            m->transparent = true;
            m->renderQueue = 3000;
            if (additive) m->SetFloat("_Additive", 1);
            ps->material = m;
            ps->Emit(4);
        }
    }

    Ref<GameObject> m_root;
    int m_frames = -1;
};

void AddBootstrapper(Transform* parent) {
    GameObject* go = GameObject::Create("GameLoader", parent);
    go->SetActive(false); // the template and icon are set before the bootstrap runs
    auto* loader = go->AddComponent<Zuv::GameLoader>();
    loader->UITemplate = &Zuv::MenuSystem::Template();
    UIArt::Install();
    loader->m_gameIcon = UIArt::GameIcon(); // the one the rating prompt shows
    go->SetActive(true);
}

// Glyphs the game scene's labels ask for on their first frame, at the sizes of this window.
void PrepareGlyphs() {
    const float scale = std::min(static_cast<float>(std::max(Screen::width(), 1)) / 1080.f,
                                 static_cast<float>(std::max(Screen::height(), 1)) / 1920.f);
    static const char CHARS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz%+-!?.,:'/ ";
    for (const FontPtr& font : {Font::Default(), Font::DefaultBold()}) {
        if (!font) continue;
        for (float size : {170.f, 110.f, 90.f, 70.f, 60.f, 54.f, 50.f, 44.f}) {
            const int px = std::max(1, static_cast<int>(size * scale + 0.5f));
            for (const char* c = CHARS; *c; ++c)
                font->GetGlyph(static_cast<uint32_t>(*c), px);
        }
    }
}

} // namespace

void BuildBootScene() {
    UI::Install(Engine::Current());
    GameObject* root = GameObject::Create("Boot");
    AddBootstrapper(&root->transform());
    root->AddComponent<Zuv::ZuvFirstLoader>();
    root->AddComponent<Zuv::SplashGoneDetector>();

    // The logo on white: the splash detector waits for this white at the bottom of the screen.
    Transform& logo = Screen("LogoCanvas", 0);
    Fill(logo, "White", Color::White());
    LogoMark(logo, {0, 40}, 1, INK);
    GameObject* sound = GameObject::Create("LogoSound", &logo);
    auto* voice = sound->AddComponent<AudioSource>();
    voice->SetClip(LogoChime());
    voice->SetVolume(0.8f);
    sound->AddComponent<Zuv::BrakkelLogo>();
}

void BuildLoadingScene() {
    UI::Install(Engine::Current());
    Transform& screen = Screen("LoadingCanvas", 50); // over the logo, which stays until the game comes in
    auto* group = screen.gameObject().AddComponent<CanvasGroup>();
    group->alpha = 0;
    Fill(screen, "Background", LOADING_BG);
    LogoMark(screen, {0, 40}, 1, UIArt::TEXT); // where the logo stood: the fade only turns it white on dark
    auto* loader = screen.gameObject().AddComponent<Zuv::LoadingGame>();
    loader->m_nextScene = INGAME_SCENE;

    GameObject* barGo = Node(screen, "Bar", CENTRE, {0, -420}, {720, 56});
    auto* track = barGo->AddComponent<Image>();
    track->SetSprite(UIArt::Pill());
    track->type = Image::Type::Sliced;
    track->SetColor(Color(0, 0, 0, 0.35f));
    track->raycastTarget = false;
    Image* fill = Shape(barGo->transform(), "Fill", nullptr, {0, 0}, {680, 28}, UIArt::ACCENT);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->SetFillAmount(0);
    auto* bar = screen.gameObject().AddComponent<LoadingBar>();
    bar->m_loader = loader;
    bar->m_bar = fill;
    bar->m_percent = Text(screen, "Percent", {0, -510}, {400, 80}, 50, "0%", UIArt::TEXT, true);
    bar->m_group = group;
    auto* warm = screen.gameObject().AddComponent<GpuWarmup>();
    warm->m_loader = loader;
    warm->m_cover = group;
    // The text table is there before the game's services start: the first words are already translated.
    Zuv::theLocalizer::Initialize();
    Zuv::ZuvLocalizedText::Set(Text(screen, "Loading", {0, -330}, {800, 90}, 60, "", Color(1, 1, 1, 0.8f), true),
                               "LOADING");
}

void BuildDirectBootScene() {
    GameObject* root = GameObject::Create("Boot");
    AddBootstrapper(&root->transform());
    Engine::Current().scenes().LoadScene(INGAME_SCENE);
}

std::vector<std::function<void()>> IngameLoadSteps() {
    return {
        [] { (void)GameSkins(); },  // skin catalogue and the ball textures
        [] { (void)GameSounds(); }, // the synthesised sound table
        [] {
            (void)content::RingRecipes::BrokenMaterial(); // ring debris and trap materials
            (void)content::RingRecipes::DeadlyMaterial();
        },
        [] { PrepareGlyphs(); },
        [] { (void)Zuv::FadeOutScreen::Instance(); },
    };
}

} // namespace scenes
