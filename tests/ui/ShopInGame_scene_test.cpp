// The shop and the prompts in the real game scene: a skin bought with taps on the page is worn by the
// waiting snake at once and in the next run, the tube takes a chosen vortex skin, the stored record says so;
// won levels are the rating prompt's occasions.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "fx/ZuvAudioManager.h"
#include "gameplay/AutoPilot.h"
#include "progress/RunCarryOver.h"
#include "gameplay/SDGameManager.h"
#include "gameplay/SDLevelManager.h"
#include "gameplay/SDPlayer.h"
#include "gameplay/SDSnakeBodySkin.h"
#include "gameplay/SDSnakeMovement.h"
#include "gameplay/SnakeTarget.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "progress/UserStorage.h"
#include "scenes/GameScenes.h"
#include "scenes/IngameScene.h"
#include "scenes/IngameSceneSkins.h"
#include "support/GameSceneFixture.h"
#include "ui/UIHandler.h"
#include "ui/UISkins.h"
#include "ui/UIZuvRatePopup.h"

using namespace platform;
using namespace Snake;

namespace {

class ShopInGame : public testsupport::GameSceneFixture {
protected:
    void LoadAndWait() {
        ASSERT_TRUE(LoadGameScene());
        Step(40);
    }
    void Tap(const std::string& name) {
        Vector2 at{-1};
        for (RectTransform* r : FindObjectsOfType<RectTransform>())
            if (r->gameObject().name() == name && r->gameObject().activeInHierarchy())
                at = r->worldRect().center();
        ASSERT_GE(at.x, 0) << "no active " << name;
        host->input().Press(at);
        Step();
        host->input().Release();
        Step(40);
    }
    // The look the body segments show: the index of their active skin child, -1 when mixed or none.
    int BodyLook() {
        int look = -2;
        for (auto& part : SDLevelManager::I->m_player->m_snakeMovement->m_bodyParts) {
            SDSnakeBodySkin* skin = part ? part->m_skin.get() : nullptr;
            if (!skin) continue;
            int shown = -1;
            for (size_t i = 0; i < skin->m_skins.size(); ++i)
                if (skin->m_skins[i] && skin->m_skins[i]->activeSelf()) shown = static_cast<int>(i);
            if (look != -2 && shown != look) return -1;
            look = shown;
        }
        return look;
    }
    // The name of the sound played last.
    static std::string LastSound() {
        auto* am = Zuv::ZuvAudioManager::instance;
        if (!am || am->m_audioSourceIndex == 0) return "";
        const auto& voice =
            am->m_audioSources[size_t(am->m_audioSourceIndex - 1) % am->m_audioSources.size()];
        for (auto& s : am->sounds)
            if (s.clip == voice->clip()) return s.name;
        return "?";
    }
    void ExpectWears(int skin, int vortex) {
        const scenes::SkinCatalogue& cat = scenes::GameSkins();
        EXPECT_EQ(SDLevelManager::I->m_ballMat->mainTexture(), cat.snakeSkins[size_t(skin)].texture)
            << "the head";
        EXPECT_EQ(BodyLook(), skin) << "the body";
        SDResourcesManager& rs = *SDGameManager::I->m_rsManager;
        EXPECT_EQ(rs.m_pipe01Mat->mainTexture(), cat.pipeSkins[size_t(vortex)].m_pipeTexture) << "the tube";
    }
};

} // namespace

TEST_F(ShopInGame, ABoughtSkinIsWornAtOnceInTheNextRunAndStored) {
    LoadAndWait();
    const scenes::SkinCatalogue& cat = scenes::GameSkins();
    // The cheapest skin that is for sale, bought with exactly its price.
    int skin = -1;
    for (size_t i = 0; i < cat.snakeSkins.size(); ++i) {
        const Zuv::SkinCondition& c = cat.snakeSkins[i].condition;
        if (c.Coins > 0 && c.LevelPassed < 1 &&
            (skin < 0 || c.Coins < cat.snakeSkins[size_t(skin)].condition.Coins))
            skin = static_cast<int>(i);
    }
    ASSERT_GE(skin, 0);
    Zuv::SaveData& data = Zuv::UserStorage::Data();
    data.m_diamond = cat.snakeSkins[size_t(skin)].condition.Coins;
    ASSERT_FALSE(data.IsSkinOwned(skin));
    ExpectWears(0, 0);

    Tap("SkinButton"); // SKINS on home
    ASSERT_TRUE(Zuv::UIHandler::I()->IsCurrMenu(typeid(Zuv::UISkins)));
    EXPECT_EQ(LastSound(), "Click");
    Tap("SkinButton" + std::to_string(skin));
    EXPECT_EQ(data.m_diamond, 0);
    ExpectWears(skin, 0);
    Tap("VortexButton");
    Tap("VortexSkinButton3"); // wrapped round to the left of the middle
    ExpectWears(skin, 3);
    Tap("BackButton");

    // The next run: a fresh scene with the record read back from the save file.
    Zuv::UserStorage::Instance()->Awake();
    LoadAndWait();
    ExpectWears(skin, 3);

    // The stored record, as the executable prints it.
    const std::string cmd = std::string(VORLIX_BINARY_PATH) + " --print-save --data-dir " + dataDir.path();
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::array<char, 512> line{};
    ASSERT_TRUE(fgets(line.data(), int(line.size()), pipe.get()));
    const std::string printed = line.data();
    char inUse[64], owned[64];
    std::snprintf(inUse, sizeof inUse, "\"m_currentSkin\":%d,", skin);
    std::snprintf(owned, sizeof owned, ",%d]", skin); // the last one gained
    EXPECT_NE(printed.find(inUse), std::string::npos) << printed;
    EXPECT_NE(printed.find(owned), std::string::npos) << "owned: " << printed;
    EXPECT_NE(printed.find("\"m_vortexSkin\":3"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\"m_diamond\":0,"), std::string::npos) << printed;
}

TEST_F(ShopInGame, WonLevelsAreRatingOccasionsAndThePilotAnswersThePrompt) {
    LoadAndWait();
    auto winAndWaitForTheNextLevel = [&] {
        host->input().Press({270, 480});
        Step();
        host->input().Release();
        ASSERT_TRUE(SDLevelManager::I->IsGameStarted());
        SDLevelManager* before = SDLevelManager::I;
        before->Win();
        ASSERT_TRUE(host->RunUntil(
            [before] {
                return SDLevelManager::I && SDLevelManager::I != before && SDLevelManager::I->IsGameReady();
            },
            1200));
        Step(40);
    };
    winAndWaitForTheNextLevel();
    auto* prompt = Zuv::UIZuvRatePopup::_i;
    ASSERT_TRUE(prompt);
    EXPECT_EQ(Snake::RunCarryOver::Current().rateCount, 1);
    EXPECT_FALSE(prompt->IsEnabled());
    winAndWaitForTheNextLevel();
    EXPECT_TRUE(prompt->IsEnabled()) << "the second won level asks";
    EXPECT_EQ(Time().timeScale, 0);
    // The built-in pilot does not rate: it answers the way out and plays on.
    AutoPilot pilot(AutoPilot::Skill::Good);
    for (int i = 0; i < 4; ++i) {
        pilot.Update(host->input(), Screen::width(), Screen::height());
        Step();
    }
    EXPECT_FALSE(prompt->IsEnabled());
    EXPECT_EQ(Time().timeScale, 1);
    EXPECT_TRUE(prompt->rateShown());
}
