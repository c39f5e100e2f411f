// Preferences survive a kill; a damaged store starts fresh with one warning; files are replaced whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/Resources.h"
#include "support/SceneFixture.h"

using namespace platform;

using StorageTest = testsupport::SceneFixture;

TEST_F(StorageTest, PrefsKeepTypesAndSurviveSigkill) {
    Prefs::SetInt("SOUND_ON", 1);
    Prefs::SetFloat("f", 2.5f);
    Prefs::SetString("s", "héllo");
    EXPECT_EQ(Prefs::GetInt("SOUND_ON"), 1);
    EXPECT_EQ(Prefs::GetInt("f", -1), -1) << "a float key is not an int";
    EXPECT_FLOAT_EQ(Prefs::GetFloat("f"), 2.5f);
    EXPECT_EQ(Prefs::GetString("s"), "héllo");
    EXPECT_EQ(Prefs::GetString("missing", "dflt"), "dflt");
    Prefs::DeleteKey("s");
    EXPECT_FALSE(Prefs::HasKey("s"));

    Prefs::Close();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Prefs::SetInt("RunApp", 42);
        Prefs::SetString("LAST_DAY", "2026-12-23");
        ::kill(::getpid(), SIGKILL);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Prefs::GetInt("RunApp"), 42);
    EXPECT_EQ(Prefs::GetString("LAST_DAY"), "2026-12-23");
    EXPECT_EQ(Prefs::GetInt("SOUND_ON"), 1);
}

TEST_F(StorageTest, DamagedPrefsStartEmptyWithOneWarningAndKeepWorking) {
    Prefs::Close();
    ASSERT_TRUE(Files::WriteAllText(Prefs::StorePath(), std::string(4096, 'x')));
    int warnings = 0;
    Log::SetEnabled(true);
    Log::SetCapture([&](LogLevel l, std::string_view) { warnings += l == LogLevel::Warning; });
    EXPECT_EQ(Prefs::GetInt("k", 7), 7);
    Prefs::SetInt("k", 3);
    EXPECT_EQ(Prefs::GetInt("k", 7), 3);
    Log::SetCapture({});
    Log::SetEnabled(false);
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(Files::Exists(Prefs::StorePath() + ".damaged")) << "the damaged file is kept aside";
}

TEST_F(StorageTest, WholeFileWritesReplaceAtomicallyAndListByPattern) {
    std::string path = dataDir.File("zuv_savedata");
    ASSERT_TRUE(Files::WriteAllText(path, "old"));
    ASSERT_TRUE(Files::WriteAllText(path, "new contents"));
    EXPECT_EQ(Files::ReadAllText(path).value(), "new contents");
    Files::WriteAllText(dataDir.File("crosspromotion_1_a.mp4"), "v");
    Files::WriteAllText(dataDir.File("crosspromotion_2_b.mp4"), "v");
    auto list = Files::List(dataDir.path(), "crosspromotion_*.mp4");
    EXPECT_EQ(list, (std::vector<std::string>{"crosspromotion_1_a.mp4", "crosspromotion_2_b.mp4"}));
    EXPECT_EQ(Files::List(dataDir.path(), ".*tmp*").size(), 0u) << "no temporary files left behind";
    EXPECT_FALSE(Files::WriteAllText(dataDir.File("no/such/dir/file"), "x"));
    EXPECT_TRUE(Files::Delete(path));
    EXPECT_FALSE(Files::ReadAllText(path).has_value());
}

TEST_F(StorageTest, ResourcesStayInsideTheAssetsFolder) {
    testsupport::TempDir assets;
    Files::CreateDirectories(assets.path() + "/Text/Eng");
    Files::WriteAllText(assets.path() + "/Text/Eng/Menu.txt", "menu");
    std::string saved = Paths::AssetsPath();
    Paths::SetAssetsPath(assets.path());
    EXPECT_EQ(Resources::LoadText("Text/Eng/Menu").value_or(""), "menu");
    EXPECT_FALSE(Resources::LoadText("../../etc/passwd").has_value());
    EXPECT_FALSE(Resources::LoadText("Text/Eng/None").has_value());
    Paths::SetAssetsPath(saved);
}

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
