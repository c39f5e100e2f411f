// The player storage over launches: first save, damaged files, setters that save, local bests, vibration.
#include "progress/UserStorage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Notice.h"
#include "platform/device/Device.h"
#include "platform/sdk/GameServicesLocal.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"
#include "progress/UserData.h"
#include "progress/ZuvSaver.h"
#include "progress/ZuvGPGSHandler.h"
#include "support/SceneFixture.h"

namespace {

using Zuv::LEADERBOARD;
using Zuv::SaveData;
using Zuv::UserStorage;
using Zuv::ZuvSaver;

class UserStorageTest : public testsupport::SceneFixture {
protected:
    // Ends this launch and starts the next one on the same data folder.
    void Relaunch() {
        host.reset();
        engine.reset();
        Zuv::ResetAllSingletons();
        platform::Prefs::Close();
        engine = std::make_unique<platform::Engine>();
        host = std::make_unique<platform::HeadlessHost>(*engine);
    }
    platform::GameServicesLocal& Services() {
        return dynamic_cast<platform::GameServicesLocal&>(platform::GameServices::Get());
    }
    std::string SaveText() { return platform::Files::ReadAllText(ZuvSaver::FilePath()).value_or(""); }
};

TEST_F(UserStorageTest, FirstLaunchSavesAFreshRecordAndCountsLaunches) {
    ASSERT_FALSE(ZuvSaver::IsExists());
    UserStorage::Initialize();
    ASSERT_TRUE(ZuvSaver::IsExists()); // written during creation, before any frame
    EXPECT_EQ(ZuvSaver::Load<SaveData>(), SaveData());
    EXPECT_EQ(platform::Prefs::GetInt(UserStorage::RUN_APP, 0), 0);
    Step(3);
    EXPECT_EQ(platform::Prefs::GetInt(UserStorage::RUN_APP, 0), 1);
    EXPECT_EQ(Services().silentSignInRequests(), 0);
    EXPECT_EQ(Zuv::ZuvGPGSHandler::Instance()->DefaultLeaderboardForUI(),
              Zuv::GPGSIds::leaderboard_score_leaderboard);

    // Sign in interactively once; the next launch signs in silently.
    Zuv::ZuvGPGSHandler::Instance()->Authenticate(false);
    Step(2);
    ASSERT_TRUE(Zuv::ZuvGPGSHandler::Instance()->Authenticated());

    Relaunch();
    UserStorage::Initialize();
    EXPECT_FALSE(Zuv::ZuvGPGSHandler::Instance()->Authenticated());
    Step(1);
    EXPECT_EQ(Services().silentSignInRequests(), 1);
    Step(1);
    EXPECT_TRUE(Zuv::ZuvGPGSHandler::Instance()->Authenticated());
    EXPECT_EQ(platform::Prefs::GetInt(UserStorage::RUN_APP, 0), 2);
}

TEST_F(UserStorageTest, StoredRecordIsLoadedAndADamagedOneIsKeptAsideBeforeAFreshStart) {
    SaveData stored;
    stored.m_currentLevel = 9;
    stored.m_diamond = 31;
    ASSERT_TRUE(ZuvSaver::Save(stored));
    UserStorage::Initialize();
    EXPECT_EQ(UserStorage::Data(), stored);

    // One flipped character of a real save, then other kinds of damage.
    std::string flipped = SaveText();
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
    const std::string damages[] = {flipped, "", "   \n", "garbage", "AAAAAAAAAAAAAAAAAAAAAAAA"};
    for (const std::string& damaged : damages) {
        Relaunch();
        std::ofstream(ZuvSaver::FilePath(), std::ios::binary) << damaged;
        std::vector<std::string> lines;
        platform::Notice::SetSink([&](std::string_view l) { lines.emplace_back(l); });
        UserStorage::Initialize();
        platform::Notice::SetSink(nullptr);
        EXPECT_EQ(UserStorage::Data(), SaveData()) << damaged;
        EXPECT_EQ(ZuvSaver::Load<SaveData>(), SaveData()) << damaged;
        ASSERT_EQ(lines.size(), 1u) << damaged;
        // The line names the copy, and the copy holds the damaged bytes as they were.
        const auto copies = platform::Files::List(dataDir.path(), "zuv_savedata.unreadable-*");
        ASSERT_FALSE(copies.empty());
        const std::string newest = dataDir.File(copies.back());
        EXPECT_NE(lines[0].find(newest), std::string::npos) << lines[0];
        EXPECT_EQ(platform::Files::ReadAllText(newest).value_or("?"), damaged);
        EXPECT_LE(copies.size(), 3u) << "only a few copies are kept";
    }
}

TEST_F(UserStorageTest, SettersSaveOnlyWhenSomethingChanged) {
    UserStorage::Initialize();
    SaveData& d = UserStorage::Data();
    d.m_diamond = 5;
    d.SetCurrentLevel(3);
    EXPECT_EQ(ZuvSaver::Load<SaveData>()->m_currentLevel, 3);
    EXPECT_EQ(ZuvSaver::Load<SaveData>()->m_diamond, 5);
    d.NextLevel();
    EXPECT_EQ(ZuvSaver::Load<SaveData>()->m_currentLevel, 4);

    d.RemoveDiamonds(9);
    EXPECT_EQ(d.m_diamond, 0);
    EXPECT_EQ(ZuvSaver::Load<SaveData>()->m_diamond, 0);

    d.SetSkinOwned(4);
    EXPECT_EQ(d.m_skinsOwned, (std::vector<int32_t>{0, 4}));
    EXPECT_EQ(d.m_currentSkin, 4);
    d.SetCurrentSkin(0);
    EXPECT_EQ(ZuvSaver::Load<SaveData>(), d);

    // Every save draws a new IV, so an unchanged text proves nothing was written.
    const std::string before = SaveText();
    d.SetSkinOwned(4);
    d.SetCurrentSkin(0);
    d.SetVortexSkin(0);
    d.Reset();
    EXPECT_EQ(d.m_currentSkin, 0);
    EXPECT_EQ(SaveText(), before);
    d.SetVortexSkin(2);
    EXPECT_NE(SaveText(), before);
    EXPECT_EQ(ZuvSaver::Load<SaveData>()->m_vortexSkin, 2);
}

TEST_F(UserStorageTest, LocalBestIsKeptAndOnlyANonImprovingScoreReachesTheService) {
    platform::Prefs::SetInt(Zuv::GPGSIds::leaderboard_biggest_snake, 6);
    UserStorage* storage = UserStorage::Instance();
    auto* gpgs = Zuv::ZuvGPGSHandler::Instance();
    gpgs->Authenticate(false);
    Step(2); // first frame hands the stored bests over; the sign-in result lands
    ASSERT_TRUE(gpgs->Authenticated());
    const size_t reportsBefore = Services().scoreReports().size();
    EXPECT_EQ(storage->GetLeaderboard(LEADERBOARD::TOP_SIZE), 6);

    EXPECT_TRUE(storage->SubmitLeaderboard(LEADERBOARD::TOP_SIZE, 7));
    EXPECT_EQ(storage->GetLeaderboard(LEADERBOARD::TOP_SIZE), 7);
    EXPECT_EQ(platform::Prefs::GetInt(Zuv::GPGSIds::leaderboard_biggest_snake), 7);
    EXPECT_EQ(Services().scoreReports().size(), reportsBefore);

    EXPECT_FALSE(storage->SubmitLeaderboard(LEADERBOARD::TOP_SIZE, 7));
    ASSERT_EQ(Services().scoreReports().size(), reportsBefore + 1);
    EXPECT_EQ(Services().scoreReports().back().leaderboardId, Zuv::GPGSIds::leaderboard_biggest_snake);
    EXPECT_EQ(Services().scoreReports().back().score, 7);

    // A lower score sends the stored best, not itself; signed out it waits as pending.
    gpgs->SignOut();
    EXPECT_FALSE(storage->SubmitLeaderboard(LEADERBOARD::TOP_SCORE, -1));
    EXPECT_EQ(gpgs->leaderboardsPending()->at(Zuv::GPGSIds::leaderboard_score_leaderboard), 0);
    EXPECT_FALSE(storage->SubmitLeaderboard(LEADERBOARD::COUNT, 99));
}

TEST_F(UserStorageTest, VibrationSwitchAndFeedback) {
    const int start = platform::Device::Get().vibrateCount();
    EXPECT_TRUE(Zuv::UserData::IsVibrateOn());
    Zuv::UserData::Vibrate();
    EXPECT_EQ(platform::Device::Get().vibrateCount(), start + 1);
    Zuv::UserData::SwitchVibrate(); // on -> off: no buzz
    EXPECT_FALSE(Zuv::UserData::IsVibrateOn());
    EXPECT_EQ(platform::Prefs::GetInt(Zuv::UserData::ZUV_VIBRATE, -1), 0);
    Zuv::UserData::Vibrate();
    EXPECT_EQ(platform::Device::Get().vibrateCount(), start + 1);
    Zuv::UserData::SwitchVibrate(); // off -> on: one buzz
    EXPECT_TRUE(Zuv::UserData::IsVibrateOn());
    EXPECT_EQ(platform::Device::Get().vibrateCount(), start + 2);
}

} // namespace

// A disk that fills mid-session: the save file keeps the last record that was written, the player is
// told once however many writes fail, the next occasion writes the whole record, and until one succeeds
// the storage says that progress is unsaved.
TEST_F(UserStorageTest, AFullDiskKeepsTheLastSaveTellsOnceAndRetries) {
    UserStorage::Initialize();
    UserStorage& storage = *UserStorage::Instance();
    SaveData& d = UserStorage::Data();
    d.SetCurrentLevel(5);
    const std::string saved = SaveText();
    std::vector<std::string> lines;
    int windowNotices = 0;
    platform::Notice::SetSink([&](std::string_view l) { lines.emplace_back(l); });
    UserStorage::SaveFailedNotice() = [&] { ++windowNotices; };
    bool full = true;
    platform::Files::SetWriteFault([&](const std::string&) { return full; });
    for (int i = 0; i < 20; ++i)
        d.NextLevel();
    EXPECT_TRUE(storage.HasUnsaved());
    EXPECT_FALSE(storage.RetryUnsaved());
    storage.OnApplicationPause(true);
    EXPECT_EQ(SaveText(), saved) << "the last save that succeeded stays whole";
    EXPECT_EQ(ZuvSaver::Load<SaveData>()->m_currentLevel, 5);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("could not be saved"), std::string::npos) << lines[0];
    EXPECT_EQ(windowNotices, 1);

    full = false; // space again: the next occasion keeps everything
    EXPECT_TRUE(storage.RetryUnsaved());
    EXPECT_FALSE(storage.HasUnsaved());
    EXPECT_EQ(ZuvSaver::Load<SaveData>()->m_currentLevel, 25);
    platform::Files::SetWriteFault(nullptr);
    platform::Notice::SetSink(nullptr);
    EXPECT_EQ(lines.size(), 1u);
}
