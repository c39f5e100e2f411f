// One seed and one input give one game: two sessions of the pilot over several levels, each in a fresh
// engine, end in bit-identical states (positions, score, body) frame for frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/Singleton.h"
#include "platform/sdk/HouseAdsNetwork.h"
#include "ui/UIZuvRatePopup.h"
#include "gameplay/AutoPilot.h"
#include "gameplay/SDLevelManager.h"
#include "gameplay/SDSnakeMovement.h"
#include "platform/math/Random.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"
#include "scenes/GameScenes.h"
#include "scenes/ReplaySession.h"
#include "support/SceneFixture.h"

using namespace platform;
using namespace Snake;

namespace {
struct Session {
    std::vector<uint32_t> hashes; // after every frame
    std::vector<RunReport> reports;
};

class Determinism : public testsupport::SceneFixture {
protected:
    void TearDown() override {
        SDLevelManager::s_onRunFinished = nullptr;
        Entropy::SetSource({});
        HouseAdsNetwork::Configure(HouseAdsSettings{});
        SceneFixture::TearDown();
    }
    // A fresh process-like start: statics cleared, a new engine, one seed for every draw.
    Session Play(uint32_t seed, AutoPilot::Skill skill, int runs) {
        host.reset();
        engine.reset();
        Zuv::ResetAllSingletons();
        Prefs::Close();
        // A fresh data folder: the save, the preferences (rating stage, remote values) and the logs.
        for (const auto& e : std::filesystem::directory_iterator(dataDir.path()))
            std::filesystem::remove_all(e.path());
        SDLevelManager::m_score = 0;
        SDLevelManager::m_isNewRecord = false;
        SDLevelManager::m_ratingOccasion = false;
        Zuv::UIZuvRatePopup::RateCount = 0; // rating occasions are counted per process
        SDLevelManager::m_currentLevelData.reset();
        SDSnakeMovement::m_oldSize = -1;
        engine = std::make_unique<Engine>();
        host = std::make_unique<HeadlessHost>(*engine);
        scenes::RegisterGameScenes(engine->scenes());
        scenes::SeedSession(seed);
        // As a recorded session: no adverts, whose timing is the ad network's thread, not the run's.
        HouseAdsSettings noAds;
        noAds.fillRate = 0;
        HouseAdsNetwork::Configure(noAds);
        Session s;
        SDLevelManager::s_onRunFinished = [&](const RunReport& r) { s.reports.push_back(r); };
        AutoPilot pilot(skill, seed);
        engine->scenes().LoadSceneNow(scenes::FIRST_SCENE);
        for (int f = 0; f < 60 * 150 && static_cast<int>(s.reports.size()) < runs; ++f) {
            pilot.Update(host->input(), 540, 960);
            Step();
            s.hashes.push_back(scenes::RunStateHash());
        }
        SDLevelManager::s_onRunFinished = nullptr;
        return s;
    }
};
} // namespace

TEST_F(Determinism, SameSeedAndInputGiveBitIdenticalStatesOverSeveralLevels) {
    const Session a = Play(21, AutoPilot::Skill::Good, 3);
    const Session b = Play(21, AutoPilot::Skill::Good, 3);
    ASSERT_EQ(a.reports.size(), 3u);
    ASSERT_EQ(a.hashes.size(), b.hashes.size());
    for (size_t k = 0; k < a.hashes.size(); ++k)
        ASSERT_EQ(a.hashes[k], b.hashes[k]) << "frame " << k + 1;
    for (size_t i = 0; i < a.reports.size(); ++i) {
        EXPECT_TRUE(a.reports[i].won);
        EXPECT_EQ(a.reports[i].score, b.reports[i].score);
        EXPECT_EQ(a.reports[i].frames, b.reports[i].frames);
    }
    EXPECT_NE(a.hashes.back(), 0u);

    // Another seed draws other layouts: the states part ways.
    const Session c = Play(22, AutoPilot::Skill::Good, 1);
    const size_t n = std::min(a.hashes.size(), c.hashes.size());
    EXPECT_NE(std::vector<uint32_t>(a.hashes.begin(), a.hashes.begin() + n),
              std::vector<uint32_t>(c.hashes.begin(), c.hashes.begin() + n));
}
