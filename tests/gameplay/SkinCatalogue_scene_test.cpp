// The skins catalogue from assets/skins.json, free skins, pipe skins on the shared materials, and the
// unlock conditions.
#include <gtest/gtest.h>

#include "progress/SDResourcesManager.h"
#include "platform/core/GameObject.h"
#include "platform/storage/Resources.h"
#include "progress/UserStorage.h"
#include "scenes/IngameSceneSkins.h"
#include "support/SceneFixture.h"

using namespace platform;
using namespace Snake;
using Zuv::SkinCondition;

TEST(SkinCatalogue, ShippedFileParsesWithFreeSkinsAndBothPatternSets) {
    auto text = Resources::LoadText("skins.json");
    ASSERT_TRUE(text);
    std::string error;
    auto cat = scenes::ParseSkinCatalogue(*text, &error);
    ASSERT_TRUE(cat) << error;
    EXPECT_GE(cat->snakeSkins.size(), 6u);
    // A price below 1 means free, the same rule that CheckFreeSkins applies.
    EXPECT_LT(cat->snakeSkins[0].condition.Coins, 1); // skin 0 is always owned
    EXPECT_GE(cat->pipeSkins.size(), 2u);
    bool light = false, dark = false;
    // Index 0 selects the light patterns and any other index the dark ones. The file must have
    // pipe skins of both kinds, or one set would go unused.
    for (const PipeSkin& p : cat->pipeSkins)
        (p.m_colorPartenIndex == 0 ? light : dark) = true;
    EXPECT_TRUE(light && dark);
    EXPECT_FALSE(cat->light.empty());
    EXPECT_FALSE(cat->dark.empty());
    for (const auto& art : cat->snakeSkins)
        ASSERT_TRUE(art.texture) << art.condition.Name;
}

TEST(SkinCatalogue, MalformedTextIsRefusedWithAReason) {
    // In turn: no text, a list where an object is expected, an empty skin list, a colour with too
    // few digits, and an empty light set with no dark one.
    const char* bad[] = {"", "[]", "{\"snakeSkins\":[]}",
                         R"({"snakeSkins":[{"colors":["#12"]}],"pipeSkins":[],"colorPatterns":{}})",
                         R"({"snakeSkins":[{"colors":["#FFFFFFFF"]}],"pipeSkins":[{"trailColor":"#FFFFFFFF",
                             "colors":["#FFFFFFFF"]}],"colorPatterns":{"light":[]}})"};
    for (const char* t : bad) {
        // Declared inside the loop, so a reason left by one text cannot hide a missing reason for
        // the next.
        std::string error;
        EXPECT_FALSE(scenes::ParseSkinCatalogue(t, &error)) << t;
        EXPECT_FALSE(error.empty()) << t;
    }
}

TEST(SkinCondition, TitlesAndProgressFollowTheFirstConditionThatApplies) {
    SkinCondition c;
    c.Coins = 250;
    EXPECT_EQ(c.GetTitle(), "<sprite=0> 250");
    // The price of 250 is still set, so this shows that the daily reward is considered before
    // coins.
    c.InDailyReward = true;
    EXPECT_EQ(c.GetTitle(), "In daily reward");
    c.Reset();
    EXPECT_EQ(c.GetTitle(), "");
    c.ConsecutiveDays = 5;
    EXPECT_EQ(c.GetTitle(), "Come back tomorrow");
    // GetTitle changes the condition it describes: asking for the title turned the 5 days into 1.
    // Code that needs the original number must read it first.
    EXPECT_EQ(c.ConsecutiveDays, 1); // counts against one day from now on
    c.Reset();
    c.LevelPassed = 10;
    EXPECT_TRUE(c.IsProgressContidion());
    EXPECT_EQ(c.GetTitle(), "Level passed");
}

class SkinsScene : public testsupport::SceneFixture {};

TEST_F(SkinsScene, FreeSkinsAreOwnedWithoutChangingTheSkinInUse) {
    Zuv::SaveData& data = Zuv::UserStorage::Data();
    data.SetSkinOwned(2);
    // Skin 2 is in use and is not one of those made free below, so a change of skin while marking
    // them owned would show at the end.
    data.SetCurrentSkin(2);
    GameObject* go = GameObject::Create("Resources");
    auto* rs = go->AddComponent<SDResourcesManager>();
    rs->m_skinsCondition.resize(5);
    rs->m_skinsCondition[0].Coins = 0;
    rs->m_skinsCondition[1].Coins = 100;
    // Negative prices count as free, like 0, while 1 is the lowest price that must be paid.
    rs->m_skinsCondition[3].Coins = -1;
    rs->m_skinsCondition[4].Coins = 1;
    rs->CheckFreeSkins();
    EXPECT_TRUE(data.IsSkinOwned(0));
    EXPECT_FALSE(data.IsSkinOwned(1));
    EXPECT_TRUE(data.IsSkinOwned(3));
    EXPECT_FALSE(data.IsSkinOwned(4));
    EXPECT_EQ(data.m_currentSkin, 2);
}

TEST_F(SkinsScene, PipeSkinsWrapAroundAndAWinPutsTheTrailBackToSkinZero) {
    GameObject* go = GameObject::Create("Resources");
    auto* rs = go->AddComponent<SDResourcesManager>();
    rs->m_dustEffectMat = std::make_shared<Material>();
    rs->m_trailEffectMat = std::make_shared<Material>();
    rs->m_pipe01Mat = std::make_shared<Material>();
    rs->m_pipe02Mat = std::make_shared<Material>();
    for (int i = 0; i < 3; ++i) {
        PipeSkin p;
        // Skins 0 and 1 use pattern set 0 and skin 2 uses set 1. The set is what UpdateSkin
        // returns, and it decides which of the two pipe materials gets the texture.
        p.m_colorPartenIndex = i == 2 ? 1 : 0;
        // Each skin has its own trail colour, so the colour found on a material tells which skin
        // set it.
        p.m_trailColor = Color(0.1f * static_cast<float>(i), 0, 0, 1);
        p.m_pipeTexture = std::make_shared<Texture>(2, 2);
        rs->m_pipeSkins.push_back(p);
    }
    // A negative index is refused: it returns 0 and leaves the materials alone.
    EXPECT_EQ(rs->UpdateSkin(-1), 0);
    EXPECT_EQ(rs->m_pipe01Mat->mainTexture(), nullptr); // nothing changed
    EXPECT_EQ(rs->UpdateSkin(2), 1);
    EXPECT_EQ(rs->m_pipe02Mat->mainTexture(), rs->m_pipeSkins[2].m_pipeTexture);
    EXPECT_EQ(rs->m_trailEffectMat->GetColor("_Color"), rs->m_pipeSkins[2].m_trailColor);
    // With three skins, 3 % 3 = 0.
    EXPECT_EQ(rs->UpdateSkin(3), 0); // wraps to skin 0
    EXPECT_EQ(rs->m_pipe01Mat->mainTexture(), rs->m_pipeSkins[0].m_pipeTexture);
    rs->UpdateSkin(1);
    // Only the dust and trail colours go back to skin 0. Skin 1 was applied just before, so its
    // texture must still be on the pipe.
    rs->ChangeEffectsBackToDefault();
    EXPECT_EQ(rs->m_dustEffectMat->GetColor("_Color"), rs->m_pipeSkins[0].m_trailColor);
    EXPECT_EQ(rs->m_pipe01Mat->mainTexture(), rs->m_pipeSkins[1].m_pipeTexture); // the texture stays
}

TEST_F(SkinsScene, UnlockConditionsReadThePlayerRecord) {
    Zuv::SaveData& data = Zuv::UserStorage::Data();
    SkinCondition c;
    c.LevelPassed = 10;
    data.m_currentLevel = 25;
    // Level 25 against a goal of 10 would be 2.5, but the share is capped at 1 and the text below
    // at 10/10.
    EXPECT_FLOAT_EQ(c.GetPercentage(), 1.f);
    EXPECT_TRUE(c.ShouldUnlock());
    EXPECT_EQ(c.GetProgressString(), "10/10");
    data.m_currentLevel = 4;
    // Below the goal the share is plain division, 4 / 10.
    EXPECT_FLOAT_EQ(c.GetPercentage(), 0.4f);
    EXPECT_FALSE(c.ShouldUnlock());
    EXPECT_EQ(c.GetProgressString(), "4/10");
    SkinCondition days;
    days.ConsecutiveDays = 3;
    data.m_consecutiveDays = 3;
    EXPECT_TRUE(days.ShouldUnlock());
    EXPECT_EQ(days.GetProgressString(), "3/3");
    // Two days past the goal still read 3/3, so the shown count does not exceed the target.
    data.m_consecutiveDays = 5;
    EXPECT_EQ(days.GetProgressString(), "3/3");
}
