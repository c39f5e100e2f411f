// Sign-in rules, pending posts and the asynchronous delivery of the game-services stand-in.
#include "progress/ZuvGPGSHandler.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/sdk/GameServicesLocal.h"
#include "platform/storage/Prefs.h"
#include "support/SceneFixture.h"

namespace {

using Zuv::ZuvGPGSHandler;

// Drives the sign-in handler one frame at a time and compares what it says of itself with what the
// local game service has counted. A request made now is answered on a later frame, so the tests
// look before and after Step; scores and steps sent while signed out wait in the handler until the
// answer comes. Offline state and log capture are global, which is why TearDown puts them back.
// SignIn takes the interactive path, and log keeps the captured lines for Count.
class GPGSTest : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        gpgs = ZuvGPGSHandler::Instance();
    }
    void TearDown() override {
        platform::Device::Get().SetOffline(false);
        platform::Log::SetCapture(nullptr);
        platform::Log::SetEnabled(false);
        SceneFixture::TearDown();
    }
    platform::GameServicesLocal& Services() {
        return dynamic_cast<platform::GameServicesLocal&>(platform::GameServices::Get());
    }
    void CaptureLog() {
        platform::Log::SetEnabled(true);
        // The lambda holds this fixture's address, so TearDown must drop it before the fixture
        // goes.
        platform::Log::SetCapture(
            [this](platform::LogLevel, std::string_view line) { log.emplace_back(line); });
    }
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(log.begin(), log.end(), line));
    }
    void SignIn() {
        gpgs->Authenticate(false);
        Step(1);
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(gpgs->Authenticated());
    }

    ZuvGPGSHandler* gpgs = nullptr;
    std::vector<std::string> log;
};

// Asks for a sign-in during one frame's Update and notes what it sees in that frame and the next.
struct SignInProbe : platform::Component {
    // Stays -1 until the first Update, so the sign-in is asked for once.
    int askedOn = -1;
    std::vector<std::pair<int, bool>> seen; // frame, signed in at LateUpdate
    void Update() override {
        if (askedOn < 0) {
            askedOn = platform::Time().frameCount;
            ZuvGPGSHandler::Instance()->Authenticate(false);
        }
    }
    void LateUpdate() override {
        seen.emplace_back(platform::Time().frameCount, ZuvGPGSHandler::Instance()->Authenticated());
    }
};

TEST_F(GPGSTest, SignInResultArrivesOnALaterFrame) {
    auto* probe = platform::GameObject::Create("probe")->AddComponent<SignInProbe>();
    Step(3);
    ASSERT_GE(probe->seen.size(), 2u);
    // LateUpdate of the asking frame still sees no sign-in; the entry one frame later must see it.
    EXPECT_EQ(probe->seen[0], std::make_pair(probe->askedOn, false));
    EXPECT_TRUE(gpgs->Authenticating() || gpgs->Authenticated());
    EXPECT_EQ(probe->seen[1], std::make_pair(probe->askedOn + 1, true));
    EXPECT_FALSE(gpgs->Authenticating());
}

TEST_F(GPGSTest, PendingScoresKeepTheLargerValueAndAreSentOnceAfterSignIn) {
    CaptureLog();
    const std::string lb = Zuv::GPGSIds::leaderboard_score_leaderboard;
    // Of 120 and then 90 the pending table keeps 120, and of 2 steps and then 1 it keeps 2; the
    // values are not added up.
    gpgs->SubmitLeaderboard(lb, 120);
    gpgs->SubmitLeaderboard(lb, 90);
    gpgs->SubmitAchievement("ach_fever", 2);
    gpgs->SubmitAchievement("ach_fever", 1);
    EXPECT_EQ(Count("Dont login to google play services yet!!!"), 4);
    EXPECT_EQ(gpgs->leaderboardsPending()->at(lb), 120);
    EXPECT_TRUE(Services().scoreReports().empty());

    SignIn();
    EXPECT_EQ(Count("Login successful!"), 1);
    EXPECT_EQ(Count("SubmitLeaderboard + " + lb + " 120"), 1);
    // One report and not two: 90 was dropped while pending and does not reach the service.
    ASSERT_EQ(Services().scoreReports().size(), 1u);
    EXPECT_EQ(Services().scoreReports()[0].score, 120);
    EXPECT_EQ(Services().bestScore(lb), 120);
    EXPECT_EQ(Services().achievementSteps("ach_fever"), 2);
    EXPECT_TRUE(gpgs->leaderboardsPending()->empty());
    EXPECT_TRUE(gpgs->achievementsPending()->empty());

    // Signed in: posted at once; the service keeps the best.
    gpgs->SubmitLeaderboard(lb, 80);
    gpgs->SubmitAchievement("ach_fever", 3);
    EXPECT_EQ(Services().scoreReports().size(), 2u);
    EXPECT_EQ(Services().bestScore(lb), 120);
    // Once signed in, steps add up at the service: the 2 sent after sign-in plus 3 make 5.
    EXPECT_EQ(Services().achievementSteps("ach_fever"), 5);
    Step(2);
    EXPECT_EQ(Services().scoreReports().size(), 2u);
}

TEST_F(GPGSTest, OfflineSignInFailsAndDropsTheScreenRequest) {
    CaptureLog();
    platform::Device::Get().SetOffline(true);
    // Signed out, the button starts a sign-in and remembers that the screen was asked for; the
    // failure must clear both.
    gpgs->ShowLeaderboardUI();
    EXPECT_TRUE(gpgs->Authenticating());
    EXPECT_TRUE(gpgs->showLeaderboardUIRequested());
    Step(2);
    EXPECT_FALSE(gpgs->Authenticated());
    EXPECT_FALSE(gpgs->Authenticating());
    EXPECT_FALSE(gpgs->showLeaderboardUIRequested());
    EXPECT_EQ(Services().leaderboardUIRequests(), 0);
    EXPECT_EQ(Count("Failed to sign in with Google Play Games."), 1);

    // One automatic attempt per run; the button (not automatic) may try again.
    gpgs->Authenticate(true);
    // The automatic call must start nothing; the 2 requests counted at the end come from the two
    // button presses alone.
    EXPECT_FALSE(gpgs->Authenticating());
    platform::Device::Get().SetOffline(false);
    gpgs->ShowLeaderboardUI();
    Step(1);
    EXPECT_TRUE(gpgs->Authenticated());
    EXPECT_EQ(Services().leaderboardUIRequests(), 1);
    EXPECT_FALSE(gpgs->showLeaderboardUIRequested());
    EXPECT_EQ(Services().signInRequests(), 2);
}

TEST_F(GPGSTest, LeaderboardButtonWhileSignedInOpensAtOnceAndRepeatedSignInsAreIgnored) {
    SignIn();
    // Capturing starts after the sign-in, so the log holds only what the calls below write.
    CaptureLog();
    gpgs->ShowLeaderboardUI();
    EXPECT_EQ(Services().leaderboardUIRequests(), 1);
    gpgs->TrySilentSignIn();
    gpgs->Authenticate(false);
    EXPECT_EQ(Count("Ignoring repeated call to Authenticate()."), 2);
    // Both repeats stop in the handler; the one request the service counted is that of SignIn.
    EXPECT_EQ(Services().silentSignInRequests(), 0);
    EXPECT_EQ(Services().signInRequests(), 1);
}

TEST_F(GPGSTest, SilentSignInNeedsAnEarlierSignInOnThisDataFolder) {
    gpgs->TrySilentSignIn();
    EXPECT_TRUE(platform::Device::Get().keepsScreenOn()); // the screen stays on from the first try
    EXPECT_FALSE(gpgs->Authenticating()); // silent sign-ins do not block the button
    Step(1);
    EXPECT_FALSE(gpgs->Authenticated());

    SignIn();
    // Next launch, same folder: silent sign-in works, even offline.
    host.reset();
    // The host is built on the engine, so it goes first and is made again last. Resetting the
    // singletons ends the old handler, which is why gpgs is fetched anew.
    engine.reset();
    Zuv::ResetAllSingletons();
    platform::Prefs::Close();
    engine = std::make_unique<platform::Engine>();
    host = std::make_unique<platform::HeadlessHost>(*engine);
    gpgs = ZuvGPGSHandler::Instance();
    // Offline the interactive sign-in fails, so a success here can only come from the earlier
    // sign-in on this folder.
    platform::Device::Get().SetOffline(true);
    gpgs->TrySilentSignIn();
    Step(1);
    EXPECT_TRUE(gpgs->Authenticated());

    // After signing out the account must choose to sign in again.
    gpgs->SignOut();
    EXPECT_FALSE(gpgs->Authenticated());
    gpgs->TrySilentSignIn();
    Step(1);
    EXPECT_FALSE(gpgs->Authenticated());
}

} // namespace
