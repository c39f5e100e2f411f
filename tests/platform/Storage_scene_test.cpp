// Preferences survive a kill; a damaged store starts fresh with one warning; files are replaced whole.
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Notice.h"
#include "platform/device/Device.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/Resources.h"
#include "support/SceneFixture.h"

using namespace platform;

using StorageTest = testsupport::SceneFixture;

// A forked child writes two values and then dies by SIGKILL, so no Close, destructor or exit
// handler runs in it. The parent must still read both, which means a value is durable once its
// setter has returned.
TEST_F(StorageTest, PrefsKeepTypesAndSurviveSigkill) {
    Prefs::SetInt("SOUND_ON", 1);
    Prefs::SetFloat("f", 2.5f);
    Prefs::SetString("s", "héllo");
    EXPECT_EQ(Prefs::GetInt("SOUND_ON"), 1);
    // A lookup with the wrong type gives the caller's default; 2.5 is not cut down to 2.
    EXPECT_EQ(Prefs::GetInt("f", -1), -1) << "a float key is not an int";
    EXPECT_FLOAT_EQ(Prefs::GetFloat("f"), 2.5f);
    EXPECT_EQ(Prefs::GetString("s"), "héllo");
    EXPECT_EQ(Prefs::GetString("missing", "dflt"), "dflt");
    Prefs::DeleteKey("s");
    EXPECT_FALSE(Prefs::HasKey("s"));

    // SQLite connections must not be carried across fork, so the store is closed first and each
    // process opens its own on its next Prefs call.
    Prefs::Close();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Prefs::SetInt("RunApp", 42);
        Prefs::SetString("LAST_DAY", "2026-12-23");
        ::kill(::getpid(), SIGKILL);
        // Reached only if the kill failed; it keeps the child from returning into gtest and
        // running the remaining tests a second time.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Proves that the signal ended the child and not the _exit, so the values below were not saved
    // by an orderly exit.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Prefs::GetInt("RunApp"), 42);
    EXPECT_EQ(Prefs::GetString("LAST_DAY"), "2026-12-23");
    EXPECT_EQ(Prefs::GetInt("SOUND_ON"), 1);
}

namespace {
// Lines the player would see on stderr while `fn` runs.
template <class F> std::vector<std::string> Notices(F fn) {
    // The sink holds a reference to this local, so it is cleared before returning. An ASSERT that
    // fails inside fn leaves fn alone, and the reset still runs.
    std::vector<std::string> lines;
    Notice::SetSink([&](std::string_view l) { lines.emplace_back(l); });
    fn();
    Notice::SetSink(nullptr);
    return lines;
}

// A store with enough keys to span many pages, closed and checkpointed into the one file.
void FillStore(int keys) {
    // 400 keys make 16,000 bytes of values, nearly four blocks of 4096 before keys and page
    // overhead are counted. The damage case below needs more than five.
    for (int i = 0; i < keys; ++i)
        Prefs::SetString("key" + std::to_string(i), std::string(40, 'a' + i % 26));
    Prefs::Close();
}
} // namespace

// Each round damages the closed store and then uses it: the default comes back, one notice names
// the copy, and writes go to a new file. The rounds share one folder, so the copy numbers climb
// from 1 to 3.
TEST_F(StorageTest, OnlyADamagedStoreIsSetAsideAndEveryCopyIsKept) {
    struct Case {
        const char* name;
        // A failed ASSERT in one of these lambdas ends that lambda only; the loop still goes on to
        // its own checks.
        std::function<void()> damage;
    };
    const std::string store = Prefs::StorePath();
    const Case cases[] = {
        {"not a database", [&] { ASSERT_TRUE(Files::WriteAllText(store, std::string(4096, 'x'))); }},
        // The header is sound, so the store opens; only the quick check finds the broken pages.
        {"damaged pages",
         [&] {
             FillStore(400);
             auto bytes = *Files::ReadAllText(store);
             ASSERT_GT(bytes.size(), 5 * 4096u);
             // Overwrites every seventh byte from offset 16392 up to 20479, inside the fifth block
             // of 4096. The first block, which holds the SQLite header, stays as it was.
             for (size_t i = 4 * 4096 + 8; i < 5 * 4096; i += 7)
                 bytes[i] = static_cast<char>(0xA5);
             ASSERT_TRUE(Files::WriteAllText(store, bytes));
         }},
        {"not a database again", [&] { ASSERT_TRUE(Files::WriteAllText(store, std::string(100, 'y'))); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Closing makes the next Prefs call open the file again and so meet the damage.
        Prefs::Close();
        c.damage();
        // n is both the expected copy number and the value stored in this round.
        ++n;
        const auto lines = Notices([&] {
            // The round before stored n - 1 under this key, never 7, so getting 7 shows that the
            // old contents are gone.
            EXPECT_EQ(Prefs::GetInt("k", 7), 7) << c.name;
            Prefs::SetInt("k", n);
            EXPECT_EQ(Prefs::GetInt("k", 7), n) << c.name;
        });
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find("damaged-" + std::to_string(n)), std::string::npos) << lines[0];
        EXPECT_FALSE(Prefs::IsInMemory()) << c.name << ": a fresh file store follows";
        // Every earlier copy is still there: none is overwritten by the next.
        for (int k = 1; k <= n; ++k)
            EXPECT_TRUE(Files::Exists(store + ".damaged-" + std::to_string(k))) << c.name;
    }
    Prefs::Close();
    EXPECT_EQ(Prefs::GetInt("k"), n) << "the fresh store is kept across opens";
}

// A kill leaves the last commits in the journal. A sound journal brings them back without a word; one
// whose header was overwritten would be dropped silently by SQLite: it is kept aside and said once.
TEST_F(StorageTest, AKilledSessionsJournalIsRecoveredOrKeptAsideWhenDamaged) {
    const std::string wal = Prefs::StorePath() + "-wal";
    for (const bool damage : {false, true}) {
        // Close puts 211 into the main file, while the child's 243 gets no further than the
        // journal. The value read back therefore tells whether the journal was used.
        Prefs::SetInt("RunApp", 211);
        Prefs::Close(); // checkpointed into the main file
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Prefs::SetInt("RunApp", 243);
            ::kill(::getpid(), SIGKILL);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A killed process never checkpoints, so its journal file stays behind.
        ASSERT_TRUE(Files::Exists(wal));
        std::string journal = *Files::ReadAllText(wal);
        ASSERT_GE(journal.size(), 32u);
        if (damage) {
            // Replaces the 32 bytes of the SQLite journal header and leaves length and frames
            // alone, so the child's commit is still in the file but no longer usable.
            journal.replace(0, 32, 32, 'Z');
            ASSERT_TRUE(Files::WriteAllText(wal, journal));
        }
        const auto lines = Notices([&] { EXPECT_EQ(Prefs::GetInt("RunApp"), damage ? 211 : 243); });
        if (!damage) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("journal"), std::string::npos) << lines[0];
        // The copy must match the damaged bytes, the Z run included.
        EXPECT_EQ(Files::ReadAllText(wal + ".damaged-1").value_or(""), journal) << "kept as it was";
        // Closes and then reopens by reading; with the bad journal moved aside, the second open
        // has nothing to report.
        EXPECT_TRUE(Notices([] { Prefs::Close(), Prefs::GetInt("RunApp"); }).empty()) << "said once";
    }
}

TEST_F(StorageTest, AStoreThatCannotBeOpenedIsLeftAloneAndTheSessionRunsOnMemory) {
    Prefs::SetInt("ZUV_VIBRATE", 0);
    // Closed before the folder changes, so that the next read has to open a store under the new
    // path.
    Prefs::Close();
    // Something that is not a file where the store should be: nothing to repair, nothing to move.
    testsupport::TempDir other;
    Paths::SetPersistentDataPath(other.path());
    // A directory in the store's place cannot be opened as a database, yet it is no damaged
    // database either.
    ASSERT_TRUE(Files::CreateDirectories(Prefs::StorePath()));
    const auto lines = Notices([&] {
        // The first folder holds 0 for this key, so a result of 1 is the default and shows that
        // neither store was read.
        EXPECT_EQ(Prefs::GetInt("ZUV_VIBRATE", 1), 1);
        Prefs::SetInt("ZUV_VIBRATE", 0);
        EXPECT_EQ(Prefs::GetInt("ZUV_VIBRATE", 1), 0) << "settings still work for the session";
        EXPECT_TRUE(Prefs::IsInMemory());
    });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("for this session only"), std::string::npos) << lines[0];
    EXPECT_TRUE(Files::IsDirectory(Prefs::StorePath()));
    EXPECT_TRUE(Files::List(other.path(), "*damaged*").empty());
}

// A full disk must not cost the player's settings: the store is kept, and read back once there is room.
TEST_F(StorageTest, AFullDiskKeepsTheStore) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs";
    testsupport::TempDir mnt;
    if (std::system(("mount -t tmpfs -o size=256k tmpfs " + mnt.path() + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    Paths::SetPersistentDataPath(mnt.path());
    Prefs::SetInt("ZUV_VIBRATE", 0);
    Prefs::SetString("LAST_DAY", "2026-12-23");
    // Both values must be in the main file before the space runs out.
    Prefs::Close();
    // Fill the disk to the last byte.
    const std::string filler = mnt.File("filler");
    {
        FILE* f = std::fopen(filler.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string block(4096, 'z');
        // Stops at the first short write. The 256k mount holds at most 64 blocks of 4096 bytes, so
        // this ends soon.
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
        }
        std::fclose(f);
    }
    const auto lines = Notices([&] {
        EXPECT_EQ(Prefs::GetInt("ZUV_VIBRATE", 1), 0) << "the stored settings are still read";
        // Whether this 5 survives is not checked; the failing write just must not harm what is
        // already stored.
        Prefs::SetInt("RunApp", 5);
        Prefs::Close();
        Prefs::GetInt("RunApp");
        Prefs::Close();
    });
    // The lambda opens the store twice, at its first read and again after the first Close. Up to
    // two notices are accepted and none is required.
    EXPECT_LE(lines.size(), 2u);
    EXPECT_TRUE(Files::List(mnt.path(), "*damaged*").empty()) << "a full disk is not damage";
    // Frees the space, after which the old values must be read from the file again.
    std::remove(filler.c_str());
    EXPECT_EQ(Prefs::GetInt("ZUV_VIBRATE", 1), 0);
    EXPECT_EQ(Prefs::GetString("LAST_DAY"), "2026-12-23");
    Prefs::Close(); // the mount must not be busy
    std::system(("umount " + mnt.path()).c_str());
}

TEST_F(StorageTest, WholeFileWritesReplaceAtomicallyAndListByPattern) {
    std::string path = dataDir.File("zuv_savedata");
    ASSERT_TRUE(Files::WriteAllText(path, "old"));
    ASSERT_TRUE(Files::WriteAllText(path, "new contents"));
    EXPECT_EQ(Files::ReadAllText(path).value(), "new contents");
    Files::WriteAllText(dataDir.File("crosspromotion_1_a.mp4"), "v");
    Files::WriteAllText(dataDir.File("crosspromotion_2_b.mp4"), "v");
    auto list = Files::List(dataDir.path(), "crosspromotion_*.mp4");
    // The comparison is ordered: List gives bare file names without the folder, here in name
    // order, and leaves out zuv_savedata.
    EXPECT_EQ(list, (std::vector<std::string>{"crosspromotion_1_a.mp4", "crosspromotion_2_b.mp4"}));
    EXPECT_EQ(Files::List(dataDir.path(), ".*tmp*").size(), 0u) << "no temporary files left behind";
    // Missing parent folders are not created; the write reports failure instead.
    EXPECT_FALSE(Files::WriteAllText(dataDir.File("no/such/dir/file"), "x"));
    EXPECT_TRUE(Files::Delete(path));
    EXPECT_FALSE(Files::ReadAllText(path).has_value());
}

TEST_F(StorageTest, ResourcesStayInsideTheAssetsFolder) {
    testsupport::TempDir assets;
    Files::CreateDirectories(assets.path() + "/Text/Eng");
    Files::WriteAllText(assets.path() + "/Text/Eng/Menu.txt", "menu");
    // The assets path is shared by the whole process, so it is remembered here and put back at the
    // end.
    std::string saved = Paths::AssetsPath();
    Paths::SetAssetsPath(assets.path());
    // Names are given without the .txt ending, which LoadText adds.
    EXPECT_EQ(Resources::LoadText("Text/Eng/Menu").value_or(""), "menu");
    EXPECT_FALSE(Resources::LoadText("../../etc/passwd").has_value());
    EXPECT_FALSE(Resources::LoadText("Text/Eng/None").has_value());
    Paths::SetAssetsPath(saved);
}

// The counter goes up on each Vibrate call, with or without a pad, while the callback runs only in
// the middle one, between being set and being cleared: 3 counted, 1 rumble.
TEST(DeviceTest, VibrationCountsAndRumblesAConnectedPad) {
    platform::Device device;
    int rumbles = 0;
    device.Vibrate();
    device.SetRumble([&] { ++rumbles; });
    device.Vibrate();
    device.SetRumble({});
    device.Vibrate();
    EXPECT_EQ(device.vibrateCount(), 3);
    EXPECT_EQ(rumbles, 1);
}
