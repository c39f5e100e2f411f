// Losing the window's focus pauses the run: time stands still, sound pauses and "paused" shows; focus
// back or a tap resumes with the earlier time scale and sound state.
#include <gtest/gtest.h>

#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "support/SceneFixture.h"
#include "ui/MenuSystem.h"
#include "ui/PauseOverlay.h"

using namespace platform;
using namespace Zuv;

namespace {
class PauseScene : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Device::Set(std::make_unique<Device>());
        MenuSystem::EnsureCreated();
        Step(2);
    }
    void TearDown() override {
        AudioListener::SetPause(false);
        SceneFixture::TearDown();
    }
    PauseOverlay& overlay() { return *PauseOverlay::I(); }
};
} // namespace

TEST_F(PauseScene, FocusLossStopsTimeAndSoundUntilFocusOrATapComesBack) {
    struct Case {
        bool soundPausedBefore;
        bool resumeByTap;
    };
    for (auto [soundPausedBefore, resumeByTap] : {Case{false, false}, Case{false, true}, Case{true, false}}) {
        AudioListener::SetPause(soundPausedBefore);
        Time().timeScale = 1;
        host->input().SetFocused(false);
        Step();
        ASSERT_TRUE(overlay().paused());
        EXPECT_EQ(Time().timeScale, 0.f);
        EXPECT_TRUE(AudioListener::pause());
        EXPECT_TRUE(overlay().overlay()->activeSelf());
        const float t = Time().time;
        Step(30);
        EXPECT_EQ(Time().time, t); // nothing moves while paused
        if (resumeByTap) {
            host->input().Press({270, 480});
            Step();
            host->input().Release();
        } else {
            host->input().SetFocused(true);
        }
        Step();
        EXPECT_FALSE(overlay().paused());
        EXPECT_EQ(Time().timeScale, 1.f);
        EXPECT_EQ(AudioListener::pause(), soundPausedBefore) << "the sound switch's own pause is kept";
        EXPECT_FALSE(overlay().overlay()->activeSelf());
        Step(2);
        EXPECT_GT(Time().time, t);
        host->input().SetFocused(true);
        Step();
        EXPECT_FALSE(overlay().paused()); // a tap while still unfocused does not pause again
    }
}
