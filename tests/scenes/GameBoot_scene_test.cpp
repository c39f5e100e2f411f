// Booting the game: the first scene runs the bootstrapper and adds the loading scene, which lets the game
// scene in after its background load and at least a second; the bootstrap order is one table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fx/FadeOutScreen.h"
#include "fx/ZuvMusicSave.h"
#include "progress/RunCarryOver.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/storage/Prefs.h"
#include "scenes/BootScenes.h"
#include "scenes/GameScenes.h"
#include "scenes/IngameScene.h"
#include "services/LoadingGame.h"
#include "services/ZuvGameLoader.h"
#include "support/SceneFixture.h"
#include "services/MenuSystem.h"
#include "ui/UIHandler.h"
#include "ui/theLocalizer.h"

namespace {

using platform::Time;
using Zuv::BootService;
using Zuv::LoadingGame;
using Zuv::ZuvGameLoader;

// Boots the real scenes on a renderer that draws nothing, so no GL context is needed. The
// bootstrap changes process-wide state (service starters, log switch, multi-touch), which TearDown
// puts back so that no test depends on the one before it.
class GameBootTest : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Has to follow the base SetUp, which provides the engine.
        engine->AddSystem(
            std::make_unique<platform::Renderer>(std::make_unique<platform::NullRenderBackend>()));
        wasLogging = platform::Log::IsEnabled();
    }
    void TearDown() override {
        // Clears the test's own starters before the standard ones are registered again. In the
        // opposite order the standard ones would be wiped as well.
        ZuvGameLoader::UnregisterAll();
        Zuv::RegisterBootServices();
        ZuvGameLoader::keepLogOutput = false;
        platform::Log::SetEnabled(wasLogging);
        // The bootstrap switches multi-touch off, as the recorded services below show.
        platform::Input::SetMultiTouchEnabled(true);
        SceneFixture::TearDown();
    }
    bool IsOpen(const char* name) const {
        for (const auto& s : engine->scenes().openScenes())
            if (s.name == name) return true;
        return false;
    }
    bool wasLogging = false;
};

TEST_F(GameBootTest, LogoThenLoadingForMoreThanASecondThenTheGame) {
    scenes::RegisterGameScenes(engine->scenes());
    engine->scenes().LoadSceneNow(scenes::FIRST_SCENE);
    ASSERT_EQ(engine->scenes().GetActiveScene().name, scenes::BOOT_SCENE);
    ASSERT_NE(ZuvGameLoader::GameIcon(), nullptr) << "the rating prompt's icon comes with the bootstrapper";
    EXPECT_EQ(ZuvGameLoader::GameIcon()->texture()->width(), 128);

    // -1 means not seen yet. Each variable keeps the first frame in which its scene was open, and
    // the loop stops at the game scene or after 200 frames.
    int loadingFrom = -1, gameFrom = -1;
    for (int f = 1; f <= 200 && gameFrom < 0; ++f) {
        Step();
        if (loadingFrom < 0 && IsOpen(scenes::LOADING_SCENE)) {
            loadingFrom = Time().frameCount;
            EXPECT_TRUE(IsOpen(scenes::BOOT_SCENE)) << "the loading scene is added over the first scene";
        }
        if (IsOpen(scenes::INGAME_SCENE)) gameFrom = Time().frameCount;
    }
    ASSERT_GT(loadingFrom, 2) << "the first scene shows for two whole frames before loading starts";
    ASSERT_GT(gameFrom, 0);
    // 1/60 s frames: more than a second of loading is more than 60 frames.
    EXPECT_GT(gameFrom - loadingFrom, 60);
    // With the lower bound this leaves 61 to 69 frames, so the one-second wait sets the pace and
    // not the background work.
    EXPECT_LT(gameFrom - loadingFrom, 70) << "the game scene was prepared well within the second";
    EXPECT_EQ(engine->scenes().sceneCount(), 1) << "the game scene replaces everything";
    EXPECT_TRUE(Snake::RunCarryOver::Current().isGameLoaded);
    EXPECT_FALSE(LoadingGame::CheckLoadGame()) << "never back to the loading scene once the game is in";
    Step(2);
    EXPECT_EQ(engine->scenes().GetActiveScene().name, scenes::INGAME_SCENE);

    // The services outlive the boot scenes.
    ASSERT_NE(Zuv::theLocalizer::I, nullptr);
    EXPECT_EQ(Zuv::theLocalizer::I->GetText("MB_YES"), "YES");
    EXPECT_NE(Zuv::UIHandler::I(), nullptr);
    EXPECT_EQ(ZuvGameLoader::GameIcon(), nullptr) << "the bootstrapper went with its scene";
}

TEST_F(GameBootTest, BootstrapStartsEveryServiceInItsPlace) {
    // What each registered service sees of the built-in steps shows where it runs.
    struct Seen {
        std::string step;
        bool localizer, frameRate60, menus, logOn, multiTouch;
        // Lets whole vectors be compared, so one check covers the order of the services, how often
        // each ran and what each saw.
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    // Builds a starter that takes its snapshot when the bootstrapper calls it, not when it is
    // registered. The name is captured by value because the parameter is gone by then; seen is
    // shared by reference and must outlive every call.
    auto record = [&](const char* name) {
        return [&seen, name] {
            seen.push_back({name, Zuv::theLocalizer::I != nullptr, Time().targetFrameRate == 60,
                            Zuv::UIHandler::I() != nullptr, platform::Log::IsEnabled(),
                            platform::Input::multiTouchEnabled()});
        };
    };
    ZuvGameLoader::Register(BootService::SocialNetwork, record("social"));
    ZuvGameLoader::Register(BootService::RemoteConfig, record("remote"));
    ZuvGameLoader::Register(BootService::CrossPromotion, record("promo"));
    ZuvGameLoader::Register(BootService::NativeShare, record("share"));
    ZuvGameLoader::Register(BootService::Ads, record("ads"));
    // Registered last, yet expected ahead of the second ads call below, so the order cannot simply
    // be that of registration.
    ZuvGameLoader::Register(BootService::Attribution, record("attribution"));
    // Stored before the bootstrapper runs, so that the later check can tell that the switches were
    // read from the preferences.
    platform::Prefs::SetInt(Zuv::ZuvMusicSave::SOUND_ON, 0);
    // Switched on here so that the bootstrap's switching it off can be seen.
    platform::Log::SetEnabled(true);

    platform::GameObject* go = platform::GameObject::Create("Loader");
    // Kept inactive so that the template can be assigned first. The bootstrap runs on activation,
    // and without a template it would create no menus.
    go->SetActive(false);
    auto* loader = go->AddComponent<Zuv::GameLoader>();
    loader->UITemplate = &Zuv::MenuSystem::Template();
    EXPECT_EQ(ZuvGameLoader::GameIcon(), nullptr) << "no bootstrapper yet";
    go->SetActive(true);
    // Reading down the columns gives the built-in steps: the localizer is up before the first
    // service, the frame rate is set between remote and promo, and the menus come after ads. The
    // log is still on for all five and off once activation returns.
    const std::vector<Seen> onCreate = {
        // step           localizer frame60 menus  log    multi-touch
        {"social", true, false, false, true, false}, {"remote", true, false, false, true, false},
        {"promo", true, true, false, true, false},   {"share", true, true, false, true, false},
        {"ads", true, true, false, true, false},
    };
    EXPECT_EQ(seen, onCreate);
    EXPECT_FALSE(Zuv::ZuvMusicSave::switches().soundIsOn) << "the switches were read";
    EXPECT_NE(Zuv::UIHandler::I(), nullptr);
    EXPECT_FALSE(platform::Log::IsEnabled());
    EXPECT_EQ(ZuvGameLoader::_i, loader);

    // Emptied so that the next comparison holds just the calls made in the first frame.
    seen.clear();
    Step();
    // Ads is started a second time here, after attribution. By now the menus exist and the log is
    // off.
    const std::vector<Seen> onFirstFrame = {
        {"attribution", true, true, true, false, false},
        {"ads", true, true, true, false, false},
    };
    EXPECT_EQ(seen, onFirstFrame);
    platform::Destroy(go);
    Step();
    // Checked after a frame has run, to give the destruction time to take effect.
    EXPECT_EQ(ZuvGameLoader::_i, nullptr);
}

TEST_F(GameBootTest, ADeveloperLogSurvivesTheBootstrapAndEmptyPlacesAreSkipped) {
    ZuvGameLoader::UnregisterAll();
    ZuvGameLoader::keepLogOutput = true;
    platform::Log::SetEnabled(true);
    // This object is active, so the bootstrap runs inside AddComponent, before a template could be
    // set.
    platform::GameObject::Create("Loader")->AddComponent<Zuv::GameLoader>();
    Step();
    EXPECT_TRUE(platform::Log::IsEnabled());
    EXPECT_EQ(Zuv::UIHandler::I(), nullptr) << "no template, no menus";
}

TEST_F(GameBootTest, LoadingTheBootSceneAgainDuplicatesNoService) {
    int adsStarts = 0;
    ZuvGameLoader::Register(BootService::Ads, [&] { ++adsStarts; });
    scenes::RegisterGameScenes(engine->scenes());
    // Takes the ads place again after RegisterGameScenes. Both starters raise the same counter, so
    // the total below also shows that a place holds one starter at a time.
    ZuvGameLoader::Register(BootService::Ads, [&] { ++adsStarts; }); // after the game's own registrations
    engine->scenes().LoadSceneNow(scenes::FIRST_SCENE);
    Step(3);
    engine->scenes().LoadScene(scenes::FIRST_SCENE);
    Step(3);
    // Two loads with two starts each, one on creation and one in the first frame, make 4. If both
    // registrations were kept, it would be 8.
    EXPECT_EQ(adsStarts, 4) << "the starter runs each time; guarding against a second copy is its own job";
    EXPECT_EQ(engine->FindObjectsOfType<Zuv::theLocalizer>().size(), 1u);
    EXPECT_EQ(engine->FindObjectsOfType<Zuv::UIHandler>(true).size(), 1u);
    EXPECT_EQ(engine->FindObjectsOfType<Zuv::ZuvGameLoader>().size(), 1u);
    EXPECT_LE(engine->FindObjectsOfType<Zuv::FadeOutScreen>().size(), 1u);
}

TEST_F(GameBootTest, TheDirectStartSkipsLogoAndLoading) {
    scenes::RegisterGameScenes(engine->scenes());
    // Goes through a different first scene, and a single frame is then enough to reach the game.
    engine->scenes().LoadSceneNow(scenes::DIRECT_FIRST_SCENE);
    Step();
    EXPECT_EQ(engine->scenes().GetActiveScene().name, scenes::INGAME_SCENE);
    EXPECT_EQ(Time().targetFrameRate, 60) << "the bootstrapper still ran";
    EXPECT_NE(Zuv::UIHandler::I(), nullptr);
}

// A stand-in game scene whose background load is done after a few frames.
struct LoadingFixture : GameBootTest {
    // The length of the background load is set by the number of empty work items, one being done
    // per frame: 3 take 0.05 s and 120 take two seconds. The root objects "NextRoot" and "Game"
    // tell a test which scene was let in.
    void Register(int steps) {
        std::vector<std::function<void()>> work(static_cast<size_t>(steps), [] {});
        engine->scenes().RegisterScene(
            platform::SceneDef{"Next", [] { platform::GameObject::Create("NextRoot"); }, work});
        engine->scenes().RegisterScene("Loading", [] {
            platform::GameObject::Create("Loader")->AddComponent<LoadingGame>()->m_nextScene = "Next";
        });
        engine->scenes().RegisterScene(LoadingGame::DEFAULT_SCENE,
                                       [] { platform::GameObject::Create("Game"); });
    }
};

TEST_F(LoadingFixture, AnEarlyFinishedLoadStillWaitsPastOneSecond) {
    Register(3); // at 0.85 after three frames, 0.05 s
    engine->scenes().LoadSceneNow("Loading");
    // A Ref turns null when its object is destroyed, and the loop below tests for that. A plain
    // pointer would dangle once the next scene replaces this one.
    platform::Ref<LoadingGame> loader(engine->FindObjectOfType<LoadingGame>()); // goes with its scene
    ASSERT_NE(loader, nullptr);
    Step(18); // 0.3 s
    ASSERT_TRUE(loader->m_async);
    // Finished work waits at this mark for as long as activation is withheld, while LoadProgress
    // already reports it as 1.
    EXPECT_GE(loader->m_async->progress(), 0.85f);
    EXPECT_FALSE(loader->m_async->allowSceneActivation);
    EXPECT_FLOAT_EQ(loader->LoadProgress(), 1) << "the bar shows the finished work";
    // The condition includes exactly one second, so the scene must still be held back at 1.0 and
    // may enter only beyond it.
    while (loader && loader->m_fTimer <= 1) {
        EXPECT_FALSE(loader->m_async->allowSceneActivation) << "let in at " << loader->m_fTimer << " s";
        EXPECT_FALSE(Snake::RunCarryOver::Current().isGameLoaded);
        Step();
    }
    EXPECT_TRUE(Snake::RunCarryOver::Current().isGameLoaded);
    // Letting the scene in and opening it are separate steps; its root object is looked for one
    // frame later.
    Step();
    EXPECT_NE(engine->Find("NextRoot"), nullptr);
}

TEST_F(LoadingFixture, ASlowLoadIsLetInOnceItReachesTheMark) {
    Register(120); // two seconds of work
    engine->scenes().LoadSceneNow("Loading");
    auto* loader = engine->FindObjectOfType<LoadingGame>();
    // 90 frames are 1.5 s and 90 of 120 items, or 0.75 of the work, which is why the bar is
    // expected between 0.6 and 0.9.
    Step(90);
    EXPECT_FALSE(Snake::RunCarryOver::Current().isGameLoaded) << "a second has passed, the load has not";
    EXPECT_GT(loader->LoadProgress(), 0.6f);
    EXPECT_LT(loader->LoadProgress(), 0.9f);
    // 30 items remain at most, so 60 further frames are ample. The limit makes a load that never
    // finishes fail instead of hang.
    ASSERT_TRUE(host->RunUntil([] { return Snake::RunCarryOver::Current().isGameLoaded; }, 60));
}

TEST_F(LoadingFixture, AnEmptyNextSceneFallsBackToTheGameScene) {
    Register(1);
    // m_nextScene is left alone, so the loader has to choose DEFAULT_SCENE by itself.
    platform::GameObject::Create("Loader")->AddComponent<LoadingGame>();
    // 70 frames, because the wait of just over a second (60 frames) applies to the fallback too.
    Step(70);
    EXPECT_NE(engine->Find("Game"), nullptr);
}

TEST_F(LoadingFixture, CheckLoadGameGoesToTheLoadingSceneOnlyBeforeTheGameWasLetIn) {
    engine->scenes().RegisterScene(LoadingGame::LOADING_SCENE,
                                   [] { platform::GameObject::Create("LoadingRoot"); });
    // True reports that the loading scene was requested; it is looked for after the next frame.
    EXPECT_TRUE(LoadingGame::CheckLoadGame());
    Step();
    EXPECT_NE(engine->Find("LoadingRoot"), nullptr);
    // Set by hand in place of a full load, since this flag alone is meant to decide the answer.
    Snake::RunCarryOver::Current().isGameLoaded = true;
    // Asked several times to show that the answer stays no and that asking does not reset the
    // flag.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(LoadingGame::CheckLoadGame());
}

} // namespace
