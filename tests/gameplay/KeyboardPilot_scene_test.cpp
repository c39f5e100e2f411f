// The run played with the keyboard alone: the good pilot steers with the arrow keys and Space through the
// steering source and wins, and a key press replays a lost run.
#include <gtest/gtest.h>

#include "gameplay/AutoPilot.h"
#include "progress/RunCarryOver.h"
#include "gameplay/SDLevelManager.h"
#include "gameplay/SDSnakeMovement.h"
#include "progress/UserStorage.h"
#include "scenes/GameScenes.h"
#include "scenes/IngameScene.h"
#include "support/GameSceneFixture.h"

using namespace platform;
using namespace Snake;

namespace {
class KeyboardRun : public testsupport::GameSceneFixture {
protected:
    // Plays runs with `pilot` until `runs` have finished; the reports in order.
    std::vector<RunReport> Play(AutoPilot& pilot, int runs) {
        std::vector<RunReport> reports;
        SDLevelManager::OnRunFinished() = [&](const RunReport& r) { reports.push_back(r); };
        engine->scenes().LoadSceneNow(scenes::INGAME_SCENE);
        for (int f = 0; f < 60 * 240 && static_cast<int>(reports.size()) < runs; ++f) {
            pilot.Update(host->input(), 540, 960);
            Step();
        }
        return reports;
    }
};
} // namespace

TEST_F(KeyboardRun, GoodPilotWinsTheFirstLevelsWithArrowKeysOnly) {
    AutoPilot pilot(AutoPilot::Skill::Good, 7, AutoPilot::Controls::Keys);
    const auto reports = Play(pilot, 3);
    ASSERT_EQ(reports.size(), 3u);
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_TRUE(reports[i].won) << "level " << reports[i].level;
        EXPECT_EQ(reports[i].level, static_cast<int>(i) + 1);
        EXPECT_EQ(reports[i].percent, 100);
    }
    EXPECT_EQ(Zuv::UserStorage::Data().m_currentLevel, 3);
}

TEST_F(KeyboardRun, BadPilotLosesAndASpaceTapReplaysTheLevel) {
    AutoPilot pilot(AutoPilot::Skill::Bad, 3, AutoPilot::Controls::Keys);
    const auto reports = Play(pilot, 2);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_FALSE(reports[0].won);
    EXPECT_EQ(reports[1].level, reports[0].level); // the tap replayed the same level
}
