// The developer tools: the generator check's log lines and the ring layout tool's remembered spacing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "content/RingRecipes.h"
#include "gameplay/SDObstacle.h"
#include "gameplay/SDObstacleResources.h"
#include "gameplay/TestObstacleDis.h"
#include "gameplay/TestRandom.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/Prefs.h"
#include "support/SceneFixture.h"

using namespace Snake;

namespace {
// Runs two developer tools without their screens and checks what they leave behind. The generator
// check is read through captured log lines, once with the real ring templates and once with their
// trap counts set to zero. The layout tool is read through its spacing, the stored preference and
// the ring positions.
class DevTools : public testsupport::SceneFixture {};
} // namespace

TEST_F(DevTools, TestRandomLogsEveryLevelAndNamesThoseWithoutTraps) {
    auto* res = platform::GameObject::Create("Res")->AddComponent<SDObstacleResources>();
    std::string err;
    ASSERT_TRUE(content::RingRecipes::InstallFromAssets(*res, &err)) << err;
    std::vector<std::string> info, errors;
    platform::Log::SetEnabled(true);
    platform::Log::SetCapture([&](platform::LogLevel level, std::string_view line) {
        (level == platform::LogLevel::Error ? errors : info).emplace_back(line);
    });
    EXPECT_EQ(TestRandom::Run(*res), 0);
    ASSERT_EQ(info.size(), 200u);
    EXPECT_EQ(info[0], "Level 1 - Length 5 Diff 0.153846 Pickup 3");
    EXPECT_EQ(info[199].rfind("Level 200 - Length ", 0), 0u);
    EXPECT_TRUE(errors.empty());
    // Without its trap templates every level is named.
    for (auto& ob : res->m_obstacles)
        if (ob) ob->m_trapNumber = 0;
    // Only info needs emptying, as errors was just found empty.
    info.clear();
    // The result is the number of levels without traps, so it goes from 0 to all 200.
    EXPECT_EQ(TestRandom::Run(*res), 200);
    ASSERT_EQ(errors.size(), 200u);
    EXPECT_EQ(errors[6], "Level 7 Dont have obstacles");
    // The capture writes to this test's local vectors, so it has to be removed before they go out
    // of scope.
    platform::Log::SetCapture(nullptr);
    platform::Log::SetEnabled(false);
}

TEST_F(DevTools, TestObstacleDisKeepsTheSlidersStepsAndRemembersThem) {
    EXPECT_EQ(TestObstacleDis::Remembered(), 20.f) << "default";
    auto* tool = platform::GameObject::Create("Tool")->AddComponent<TestObstacleDis>();
    tool->m_startMarker = &platform::GameObject::Create("Start")->transform();
    tool->m_startMarker->SetPosition({0, 0, 5});
    for (int i = 0; i < 3; ++i) tool->m_obstacles.emplace_back(&platform::GameObject::Create("Ring")->transform());
    struct Case {
        float asked, kept;
    };
    // Spacing is kept in steps of 2 between 20 and 40: 27.2 goes to 28, 33 lies halfway and goes
    // up to 34, 41 is cut to 40, and not-a-number becomes 20.
    for (Case c : {Case{26, 26}, Case{27.2f, 28}, Case{19, 20}, Case{41, 40},
                   Case{std::numeric_limits<float>::quiet_NaN(), 20}, Case{33, 34}}) {
        tool->SetDistance(c.asked);
        EXPECT_EQ(tool->m_dis, c.kept) << c.asked;
        EXPECT_EQ(platform::Prefs::GetFloat(TestObstacleDis::DIS_REMEMBER), c.kept) << c.asked;
        // The first ring stands one spacing past the start marker, so the third is three away: 5 +
        // 3 * 26 = 83 in the first case.
        EXPECT_FLOAT_EQ(tool->m_obstacles[2]->position().z, 5 + 3 * c.kept) << c.asked;
    }
    // Expects 34 because the last case in the table left that value stored; reordering the cases
    // changes it.
    auto* next = platform::GameObject::Create("Tool2")->AddComponent<TestObstacleDis>();
    EXPECT_EQ(next->m_dis, 34.f) << "a new tool starts on the remembered spacing";
}
