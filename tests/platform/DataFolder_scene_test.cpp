// The data folder at start: made when missing, refused in one line when unusable, locked against a
// second copy of the game (read-only tools still work), and cleaned of temporaries of killed saves.
#include "platform/storage/DataFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/SessionState.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"
#include "support/SceneFixture.h"

using platform::DataFolder;
using platform::Files;
using platform::Paths;
using platform::SessionState;

namespace {
// Runs the game binary; its exit status and the last line it printed on stderr.
struct Outcome {
    // The exit status, or -1 when the command did not end by a normal exit.
    int code;
    // Holds the whole of stderr, so that Lines can check that a refusal is a single line; empty if
    // the file cannot be read.
    std::string err;
};
// Blocks until the command ends. The arguments pass through the shell unchanged, so callers must
// quote paths or empty values themselves. The same error file is overwritten by each call, and its
// text is read before returning.
Outcome Vorlix(const std::string& args, const testsupport::TempDir& scratch) {
    const std::string errFile = scratch.File("stderr.txt");
    const int status =
        std::system((std::string(VORLIX_BINARY_PATH) + " " + args + " >/dev/null 2>" + errFile).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Files::ReadAllText(errFile).value_or("")};
}
// Counts newline characters, so a last line without one is not counted.
int Lines(const std::string& s) {
    int n = 0;
    for (char c : s)
        n += c == '\n';
    return n;
}

class DataFolderTest : public ::testing::Test {
protected:
    testsupport::TempDir base, scratch;
    SessionState session; // its lock and scratch folder go before the folders do
};
} // namespace

// Checks each bad folder twice: through DataFolder::Open in this process, then through the real
// binary. The usable case stops after the first check.
TEST_F(DataFolderTest, AnUnusableFolderIsRefusedInOneLineAndAMissingOneIsMade) {
    // This plain file serves two cases: as the data folder itself and as a parent that cannot
    // contain one.
    ASSERT_TRUE(Files::WriteAllText(base.File("a-file"), "x"));
    struct Case {
        const char* name;
        std::string dir;
        const char* says; // nullptr: usable
    };
    // A name of 300 characters is over the 255-byte limit common to file systems, so the system's
    // own error text must reach the message.
    const Case cases[] = {
        {"a file", base.File("a-file"), "is not a folder"},
        {"under a file", base.File("a-file/data"), "cannot make the data folder"},
        {"name too long", base.File(std::string(300, 'n')), "File name too long"},
        {"missing parents", base.File("new/parent/data"), nullptr},
    };
    for (const Case& c : cases) {
        Paths::SetPersistentDataPath(c.dir);
        std::string why;
        const auto status = DataFolder::Open(&why);
        // The next round opens a different folder from this same process, so a lock taken here is
        // let go first.
        DataFolder::Unlock();
        if (!c.says) {
            EXPECT_EQ(status, DataFolder::Status::Ready) << c.name << ": " << why;
            EXPECT_TRUE(Files::IsDirectory(c.dir)) << c.name;
            continue;
        }
        EXPECT_EQ(status, DataFolder::Status::Unusable) << c.name;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.name << ": " << why;
        // The game itself: one line, exit 1, and it names the way out.
        const Outcome r = Vorlix("--headless --frames 1 --data-dir '" + c.dir + "'", scratch);
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_EQ(Lines(r.err), 1) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find("--ephemeral"), std::string::npos) << r.err;
    }
    // The quotes keep the empty value as an argument of its own. It ends with code 2, unlike the 1
    // for a folder that cannot be used.
    const Outcome empty = Vorlix("--headless --frames 1 --data-dir ''", scratch);
    EXPECT_EQ(empty.code, 2) << empty.err;
    EXPECT_EQ(Lines(empty.err), 1) << empty.err;
}

TEST_F(DataFolderTest, AReadOnlyFolderIsRefusedUnlessNothingIsToBeSaved) {
    const std::string ro = base.File("ro");
    ASSERT_TRUE(Files::CreateDirectories(ro));
    bool mounted = false;
    // Root is not stopped by permission bits, so it needs a real read-only mount; for other users,
    // taking away the write bit is enough.
    if (::geteuid() == 0) {
        mounted = std::system(("mount -t tmpfs -o ro,size=64k tmpfs " + ro + " 2>/dev/null").c_str()) == 0;
        if (!mounted) GTEST_SKIP() << "root, but cannot mount a read-only tmpfs here";
    } else {
        std::filesystem::permissions(ro,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    Paths::SetPersistentDataPath(ro);
    std::string why;
    // From here to the clean-up the checks are EXPECT, not ASSERT: a fatal failure would return
    // early and leave the folder mounted or read-only.
    EXPECT_EQ(DataFolder::Open(&why), DataFolder::Status::Unusable);
    EXPECT_NE(why.find("cannot write in the data folder"), std::string::npos) << why;
    EXPECT_EQ(Vorlix("--headless --frames 1 --data-dir " + ro, scratch).code, 1);
    // The same folder is accepted once nothing is to be saved, and the notice on stderr tells the
    // player so.
    const Outcome eph = Vorlix("--headless --frames 1 --ephemeral --data-dir " + ro, scratch);
    EXPECT_EQ(eph.code, 0) << eph.err;
    EXPECT_NE(eph.err.find("playing without saving"), std::string::npos) << eph.err;
    // Undone the way it was made, before the fixture deletes its temporary folders.
    if (mounted)
        std::system(("umount " + ro).c_str());
    else
        std::filesystem::permissions(ro, std::filesystem::perms::owner_all);
}

// A forked child holds the lock while the parent tries to open the same folder. The ready pipe
// carries the child's result to the parent, and the done pipe tells the child to exit.
TEST_F(DataFolderTest, ASecondCopyIsTurnedAwayWhileReadOnlyToolsStillWork) {
    const std::string dir = base.File("shared");
    Paths::SetPersistentDataPath(dir);
    // Another process holds the folder until told to let go.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child opens the folder after the fork, so the lock belongs to another process. It then
    // blocks on the done pipe, and _exit skips the destructors that would otherwise delete folders
    // the parent still uses.
    if (child == 0) {
        const bool ok = DataFolder::Open() == DataFolder::Status::Ready;
        char c = ok ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(done[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child has tried to open the folder; without this the parent could get there
    // first and take the lock itself.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    std::string why;
    EXPECT_EQ(DataFolder::Open(&why), DataFolder::Status::Locked);
    EXPECT_NE(why.find("already running"), std::string::npos) << why;
    const Outcome second = Vorlix("--headless --frames 1 --data-dir " + dir, scratch);
    EXPECT_EQ(second.code, 1);
    EXPECT_EQ(Lines(second.err), 1) << second.err;
    EXPECT_NE(second.err.find("already running with the data folder"), std::string::npos) << second.err;
    // These commands do their work and exit 0 while the child still holds the lock.
    EXPECT_EQ(Vorlix("--dump-level 3 --data-dir " + dir, scratch).code, 0);
    EXPECT_EQ(
        Vorlix("--check-level " + Paths::AssetsPath() + "/levels/level01.json --data-dir " + dir, scratch)
            .code,
        0);
    EXPECT_EQ(Vorlix("--print-save --data-dir " + dir, scratch).code, 1)
        << "no save yet, but no lock refusal";
    (void)!::write(done[1], &c, 1);
    // Waiting for the child to be gone makes sure its lock is gone too before the folder is opened
    // again.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(DataFolder::Open(&why), DataFolder::Status::Ready) << why;
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        ::close(fd);
}

TEST_F(DataFolderTest, TemporariesOfKilledSavesAreRemovedAndNothingElse) {
    const std::string dir = base.File("data");
    Paths::SetPersistentDataPath(dir);
    // Made here and not by Open, so that the leftovers are in place before Open cleans up.
    ASSERT_TRUE(Files::CreateDirectories(dir));
    for (const char* name :
         {".zuv_savedata.tmpAb12Cd", ".zuv_savedata.tmpQQQQQQ", ".analytics.jsonl.tmpx1y2z3", "zuv_savedata",
          "prefs.sqlite-wal", "notes.tmp", ".zuv_savedata.tmpshort"})
        ASSERT_TRUE(Files::WriteAllText(Files::Join(dir, name), "x")) << name;
    ASSERT_EQ(DataFolder::Open(), DataFolder::Status::Ready);
    // The pattern asks for a leading dot and exactly six characters after ".tmp". "notes.tmp" has
    // no leading dot and "tmpshort" has five characters after "tmp", so both must stay.
    EXPECT_TRUE(Files::List(dir, ".*.tmp??????").empty());
    for (const char* kept : {"zuv_savedata", "prefs.sqlite-wal", "notes.tmp", ".zuv_savedata.tmpshort"})
        EXPECT_TRUE(Files::Exists(Files::Join(dir, kept))) << kept;
}
