// The skins page, the "Not Enough Coins!" notice and the rating prompt drawn by the GL backend over the
// waiting snake: icons wear their skins' colours, labels carry glyphs and the diamond. Skipped when no GL
// 3.3 context can be made. VORLIX_SHOT_DIR=<folder> keeps the frames as PNGs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/Singleton.h"
#include "gameplay/SDLevelManager.h"
#include "gameplay/SDSnakeMovement.h"
#include "platform/core/GameObject.h"
#include "platform/core/SessionState.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/host/SdlHost.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GLRenderBackend.h"
#include "platform/storage/Paths.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "progress/RunCarryOver.h"
#include "progress/UserStorage.h"
#include "scenes/GameScenes.h"
#include "scenes/IngameScene.h"
#include "scenes/IngameSceneSkins.h"
#include "services/ZuvAdsHandler.h"
#include "support/GlWindow.h"
#include "support/SceneFixture.h"
#include "ui/IconArt.h"
#include "ui/SkinNode.h"
#include "ui/UIHandler.h"
#include "ui/UILanguage.h"
#include "ui/UISkins.h"
#include "ui/UITextPopupMenu.h"
#include "ui/UIZuvRatePopup.h"
#include "ui/ZuvText.h"
#include "ui/theLocalizer.h"

using namespace platform;
using namespace Snake;

namespace {

// Window size in pixels. The tests use layout coordinates directly as pixel positions in the
// captured frames, so the two must agree.
constexpr int W = 540, H = 960;

// Runs the real game scene in a GL window, drives it with a scripted finger and checks the drawn
// pixels. Widgets are located through their layout rectangles, and the captured frame is then
// searched for colours inside those rectangles.
class ShopGpu : public ::testing::Test {
protected:
    void SetUp() override {
        // With no display SDL is pointed at its offscreen driver. The final 0 keeps a driver that
        // is already set in the environment.
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The data path is set before the engine exists, so that saves go to the temporary folder
        // and not to the player's own record.
        Paths::SetPersistentDataPath(dataDir.path());
        Device::Get().SetPreferredLanguages({"en-US"}); // English captions whatever this machine's locale
        engine = std::make_unique<Engine>();
        std::string noGl;
        renderer = testsupport::OpenGlWindow(*engine, W, H, host, noGl);
        // Skipping here leaves SetUp at once and the test body does not run, but gtest still calls
        // TearDown. That is why TearDown has to cope with a null renderer.
        if (!renderer) GTEST_SKIP() << "no OpenGL 3.3 context here: " << noGl;
        // On a scaled display the frame could have more pixels than the window has units, and
        // every rectangle would then be looked up in the wrong place.
        if (host->pixelWidth() != W || host->pixelHeight() != H)
            GTEST_SKIP() << "the window system gave another size";
        engine->SetInputSource(&finger);
        scenes::RegisterGameScenes(engine->scenes());
        engine->scenes().LoadSceneNow(scenes::INGAME_SCENE);
        // Stops as soon as the level is ready and gives up after 600 frames, so a scene that never
        // gets ready fails the assertion below and does not hang the run.
        for (int i = 0; i < 600 && !(SDLevelManager::I && SDLevelManager::I->IsGameReady()); ++i)
            Step();
        ASSERT_TRUE(SDLevelManager::I && SDLevelManager::I->IsGameReady());
        Step(40);
    }
    void TearDown() override {
        // The backend is shut down first, while the window and its GL context still exist. The
        // host and the engine follow, and resetting the singletons last keeps their state out of
        // the next test.
        if (renderer) renderer->ShutdownBackend();
        host.reset();
        engine.reset();
        Zuv::ResetAllSingletons();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            host->Step();
    }
    // Press and release each get a frame of their own, so the UI sees both the finger going down
    // and its lifting.
    void Tap(Vector2 at) {
        finger.Press(at);
        Step();
        finger.Release();
        Step();
    }
    static Vector2 Centre(const GameObject& go) {
        return go.GetComponent<RectTransform>()->worldRect().center();
    }
    // Looks only at objects active in the hierarchy, because a hidden page may hold one of the
    // same name. It returns a reference, so a missing object throws, and gtest reports that as a
    // failure of the running test.
    static GameObject& Find(const char* name) {
        for (RectTransform* r : FindObjectsOfType<RectTransform>())
            if (r->gameObject().name() == name && r->gameObject().activeInHierarchy()) return r->gameObject();
        throw std::runtime_error(std::string("no active object ") + name);
    }
    Texture Shot(const std::string& name) {
        // A capture that fails is recorded without stopping the test. The PNG is extra output,
        // written only when the folder is given.
        Texture shot(1, 1);
        EXPECT_TRUE(renderer->CaptureScreen(shot));
        if (const char* dir = std::getenv("VORLIX_SHOT_DIR"))
            renderer->CaptureScreenshot(std::string(dir) + "/" + name + ".png");
        return shot;
    }
    // Share of the rectangle's pixels within `tol` of `want` (per channel).
    static float Share(const Texture& t, Rect r, Color want, float tol) {
        int hit = 0, all = 0;
        for (int y = int(r.yMin()); y < int(r.yMax()); ++y)
            for (int x = int(r.xMin()); x < int(r.xMax()); ++x) {
                // Pixels outside the frame are left out of the total as well as the hits: of a
                // 10x10 rectangle half off the left edge only 50 pixels count. A rectangle wholly
                // outside gives 0 and never divides by zero.
                if (x < 0 || y < 0 || x >= t.width() || y >= t.height()) continue;
                const Color p = t.GetPixel(x, y);
                ++all;
                hit += std::abs(p.r - want.r) < tol && std::abs(p.g - want.g) < tol &&
                       std::abs(p.b - want.b) < tol;
            }
        return all ? float(hit) / float(all) : 0.f;
    }
    // Glyphs in the label's colour: some ink, not a filled box.
    static void ExpectText(const Texture& t, const Label& l) {
        // The tolerance leaves out the edge pixels of glyphs that are blended with the background,
        // so mainly the solid part of the strokes counts. In a label of 200x50, which is 10000
        // pixels, more than 80 and fewer than 7000 have to match.
        const float s = Share(t, l.rectTransform()->worldRect(), l.color(), 0.12f);
        EXPECT_GT(s, 0.008f) << '"' << l.text()
                             << "\" has no glyphs"; // one digit in a wide box is little ink
        EXPECT_LT(s, 0.7f) << '"' << l.text() << "\" is a filled box";
    }
    // Pixels of the rectangle with the same hue as `want` (colours as directions, so shading does not
    // matter), for grey-free colours only.
    static int SameHue(const Texture& t, Rect r, Color want) {
        auto len = [](Color c) { return std::sqrt(c.r * c.r + c.g * c.g + c.b * c.b); };
        auto chroma = [](Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); };
        int n = 0;
        for (int y = int(r.yMin()); y < int(r.yMax()); ++y)
            for (int x = int(r.xMin()); x < int(r.xMax()); ++x) {
                if (x < 0 || y < 0 || x >= t.width() || y >= t.height()) continue;
                const Color p = t.GetPixel(x, y);
                // Dark and greyish pixels have no reliable hue and are skipped. This also keeps
                // the length of p away from zero in the division below; the wanted colour must not
                // be black for the same reason.
                if (len(p) < 0.2f || chroma(p) < 0.15f) continue;
                // The quotient is the cosine of the angle between the two colours, and 0.985
                // allows about 10 degrees. For a wanted (1, 0.5, 0) the darker pixel (0.5, 0.25,
                // 0) gives 0.625 / (0.559 * 1.118) = 1 and counts.
                n += (p.r * want.r + p.g * want.g + p.b * want.b) / (len(p) * len(want)) > 0.985f;
            }
        // This is a number of pixels, not a share, so the limits the callers use depend on the
        // size of the icons in this window.
        return n;
    }
    static Rect RectOf(const Graphic& g) { return g.rectTransform()->worldRect(); }
    static void ExpectNodes(const Texture& t, Zuv::UISkins& skins, bool trails);
    Zuv::UISkins& Skins() { return *Zuv::UIHandler::I()->GetMenu<Zuv::UISkins>(); }

    // Declared first and therefore destroyed last, so the folder outlives everything that may
    // still write to it.
    testsupport::TempDir dataDir;
    SessionState session;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlHost> host;
    Renderer* renderer = nullptr;
    ScriptedInput finger;
};

// Each visible node's icon carries its own skin's colour; names and prices carry glyphs, prices the diamond.
void ShopGpu::ExpectNodes(const Texture& t, Zuv::UISkins& skins, bool trails) {
    const scenes::SkinCatalogue& cat = scenes::GameSkins();
    int checked = 0;
    if (trails) {
        for (auto& ref : skins.m_skinNodes) {
            Zuv::SkinNode& n = *ref;
            // Nodes past the right edge belong to later pages. Nothing is checked on the left, so
            // this branch expects the list to stand on its first page, where exactly six nodes
            // pass.
            if (!n.gameObject().activeInHierarchy() || RectOf(*n.m_icon).xMax() > t.width()) continue;
            const Color main = cat.snakeSkins[size_t(n.m_id)].color;
            EXPECT_GT(SameHue(t, RectOf(*n.m_icon), main), 60)
                << n.m_contidion.Name << " icon lacks its colour";
            ExpectText(t, *n.m_nameText);
            ExpectText(t, *n.m_priceText);
            // Only a locked skin shows its price with the diamond; for one already unlocked the
            // text alone is checked.
            if (!n.IsUnlocked()) {
                EXPECT_GT(SameHue(t, RectOf(*n.m_priceText), content::DiamondLook::COLOR), 15)
                    << "no diamond";
            }
            ++checked;
        }
        EXPECT_EQ(checked, 6) << "a full first page";
    } else {
        for (auto& ref : skins.m_bgNodes) {
            Zuv::BGSkinNode& n = *ref;
            const Rect r = RectOf(*n.m_icon);
            if (r.xMin() < 20 || r.xMax() > t.width() - 20) continue; // clipped at the list's edges
            const Texture& tube = *cat.pipeSkins[size_t(n.m_id)].m_pipeTexture;
            // The wanted colour is read from the tube's own texture, one fifth across and one
            // quarter along its height, so the check follows the artwork. In a texture of 100x80
            // that is the pixel (20, 20).
            const Color wall = tube.GetPixel(tube.width() / 5, tube.height() / 4);
            EXPECT_GT(SameHue(t, r, wall), 30)
                << cat.pipeSkins[size_t(n.m_id)].m_name << " icon lacks its tube";
            ++checked;
        }
        // Nodes cut off at the edges are skipped above, so without this minimum the loop could
        // pass having checked nothing.
        EXPECT_GE(checked, 2);
    }
}

TEST_F(ShopGpu, ShopTabsNoticeAndRatingPromptShowTheirArtAndText) {
    // Set before the shop opens, so the balance reads 3 and the skin for 35 tapped later cannot be
    // paid for.
    Zuv::UserStorage::Data().m_diamond = 3;
    Tap(Centre(Find("SkinButton")));
    Step(40);
    ASSERT_TRUE(Zuv::UIHandler::I()->IsCurrMenu(typeid(Zuv::UISkins)));
    Texture trails = Shot("shop_trails");
    ExpectNodes(trails, Skins(), true);
    Transform* balanceAt = Skins().transform().Find("Panel/Balance/UIDiamondText");
    ASSERT_TRUE(balanceAt);
    Label& balance = *balanceAt->gameObject().GetComponent<Label>();
    EXPECT_EQ(balance.text(), "<sprite=1><size=90%>3</size>");
    ExpectText(trails, balance);
    EXPECT_GT(SameHue(trails, RectOf(balance), content::DiamondLook::COLOR), 15);

    // A swipe turns to the second page: the dearer skins, one of them gated by levels.
    finger.Press({W * 0.8f, H * 0.5f});
    Step();
    // The finger goes from x = 432 to 162 in eight moves of 33.75 pixels, each with a frame of its
    // own, so the list sees a drag and not a single jump.
    for (int i = 1; i <= 8; ++i) {
        finger.MoveTo({W * 0.8f - W * 0.5f * i / 8, H * 0.5f});
        Step();
    }
    finger.Release();
    Step(60);
    Texture second = Shot("shop_trails_page2");
    // Index 7 is the second node of the second page, as the first page holds 0 to 5. The save is
    // fresh, so its condition shows 0 of 10 levels.
    Zuv::SkinNode& gated = *Skins().m_skinNodes.at(7);
    ASSERT_TRUE(gated.m_conditionText->gameObject().activeInHierarchy());
    EXPECT_EQ(gated.m_conditionText->text(), "Level passed 0/10");
    ExpectText(second, *gated.m_conditionText);
    ExpectText(second, *gated.m_nameText);

    Tap(Centre(Find("VortexButton")));
    Step(60);
    Texture vortex = Shot("shop_vortex");
    ExpectNodes(vortex, Skins(), false);

    Tap(Centre(Find("TrailsButton")));
    Step(30);
    // Tap goes to the centre of the node, which has to be on the screen, so this relies on the
    // list still standing on its second page.
    Tap(Centre(Find("SkinButton6"))); // Frost on the second page: 35 diamonds, 3 on hand
    Step(40);
    Texture notice = Shot("not_enough_coins");
    auto* popup = Zuv::UITextPopupMenu::instance;
    ASSERT_TRUE(popup && popup->IsEnabled());
    ExpectText(notice, *popup->m_buttonText->m_text);
    ExpectText(notice, *popup->m_popupText->m_text);

    // The notice lies over the shop and has to be closed first; PopMenu then leaves the shop for
    // home.
    Tap(Centre(Find("GotItButton")));
    Zuv::UIHandler::I()->PopMenu();
    Step(120); // home settles before the game pauses under the prompt
    // The first call only counts an occasion and its result is ignored. The prompt opens on the
    // second, which has to return true.
    Zuv::UIZuvRatePopup::ShowRatePopup();
    ASSERT_TRUE(Zuv::UIZuvRatePopup::ShowRatePopup());
    Step(40);
    Texture rate = Shot("rating_prompt");
    auto* prompt = Zuv::UIZuvRatePopup::_i;
    ExpectText(rate, *prompt->m_rateText);
    EXPECT_EQ(prompt->m_rateText->text(), "Do you like Vorlix ?");
    EXPECT_GT(SameHue(rate, RectOf(*prompt->m_gamIcon), Color(0.45f, 0.33f, 0.95f, 1)), 100)
        << "the game icon";
    Tap(Centre(Find("YesButton")));
    // Answering the prompt has to let time run again.
    EXPECT_EQ(Time().timeScale, 1);
}

// The settings' language list switches every screen at once, glyphs drawn: home, the shop and the lose
// panel in German, Japanese and Russian (VORLIX_SHOT_DIR keeps them as lang_<code>_<screen>.png).
TEST_F(ShopGpu, TheLanguageListSwitchesHomeShopAndLosePanelAtOnce) {
    // Find throws when the object is missing, but the child is dereferenced unchecked, so its name
    // must match the scene.
    auto labelOf = [](const char* object, const char* child) -> Label& {
        return *Find(object).transform().Find(child)->gameObject().GetComponent<Label>();
    };
    // All three languages run in one scene without a new SetUp. Each round has to end on home with
    // a level ready, because the next one begins by tapping the settings button there.
    for (const char* code : {"Deu", "Jpn", "Rus"}) {
        SCOPED_TRACE(code);
        Tap(Centre(Find("SettingsButton")));
        Step(20);
        Tap(Centre(Find("LanguageButton")));
        Step(20);
        Tap(Centre(Find((std::string(Zuv::UILanguage::BUTTON_PREFIX) + code).c_str())));
        Step(5);
        ASSERT_EQ(Zuv::theLocalizer::I->language(), code);
        EXPECT_EQ(labelOf("LanguageButton", "Text").text(), Zuv::theLocalizer::FindLanguage(code)->name);
        Tap({W * 0.5f, 20}); // the backdrop closes the settings
        Step(30);
        Texture home = Shot(std::string("lang_") + code + "_home");
        Label& settings = labelOf("SettingsButton", "Caption");
        EXPECT_EQ(settings.text(), Zuv::theLocalizer::Tr("HOME_SETTINGS"));
        // Comparing with Tr alone would also pass if the table still returned English, so the
        // caption must differ from the English one too.
        EXPECT_NE(settings.text(), "SETTINGS");
        ExpectText(home, settings);

        Tap(Centre(Find("SkinButton")));
        Step(30);
        Texture shop = Shot(std::string("lang_") + code + "_shop");
        Label& trails = labelOf("TrailsButton", "Text");
        EXPECT_EQ(trails.text(), Zuv::theLocalizer::Tr("SKINS_TRAILS"));
        ExpectText(shop, trails);
        Zuv::UIHandler::I()->PopMenu();
        Step(30);

        // The press alone has to start the run: the assertion comes before any frame has seen the
        // release.
        finger.Press({W * 0.5f, H * 0.5f});
        Step();
        finger.Release();
        ASSERT_TRUE(SDLevelManager::I->IsGameStarted());
        Zuv::ZuvAdsHandler::Instance()->IgnoreInterstitial = true; // no advert over the panel
        SDLevelManager::I->Lose();
        // At 60 frames a second 140 frames are about 2.3 s, enough for the panel and its badge at
        // 1.65 s.
        Step(140); // the panel comes 1.35 s after the loss, its replay badge 0.3 s later
        Texture lose = Shot(std::string("lang_") + code + "_lose");
        // The level is lost right after its start, so the completed share filled into the text is
        // 0.
        EXPECT_EQ(SDLevelManager::I->m_failedText->text(), Zuv::theLocalizer::Tr("HUD_COMPLETED", {"0"}));
        ExpectText(lose, *Find("TapToReplay").GetComponent<Label>());
        ExpectText(lose, *SDLevelManager::I->m_failedText);

        Tap({W * 0.5f, H * 0.5f}); // the same level again, home over it
        // The level manager may be null or a new object while the level is loaded again, so the
        // pointer is looked up in each pass and not kept.
        for (int i = 0; i < 600 && !(SDLevelManager::I && SDLevelManager::I->IsGameReady()); ++i) Step();
        Step(30);
    }
}

} // namespace
