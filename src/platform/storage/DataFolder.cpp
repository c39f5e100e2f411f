#include "platform/storage/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/SessionState.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"

namespace fs = std::filesystem;

namespace platform {

namespace {
// The session's hold on its folder: the lock, and the scratch folder it made; both go with the session.
struct Hold {
    std::string ephemeral;
    int lockFd = -1;
    ~Hold() {
        if (lockFd >= 0) ::close(lockFd);
        std::error_code ec;
        if (!ephemeral.empty()) fs::remove_all(ephemeral, ec);
    }
};
Hold& Session() { return SessionState::Current().Get<Hold>(); }

// A session left by exit() never ends; its scratch folder still goes. One that ended removed its own.
void ReleaseAtExit() {
    if (SessionState* s = SessionState::Stacked())
        if (s->Find<Hold>()) DataFolder::ReleaseEphemeral();
}

std::string Why(int err) {
    return std::strerror(err);
}

// Whether a file can be made, written and removed here: permissions alone do not tell (root, read-only
// mounts, a full disk).
bool CanWrite(const std::string& dir, std::string& why) {
    std::string probe = (fs::path(dir) / ".vorlix-probe.tmpXXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        why = Why(errno);
        return false;
    }
    const bool ok = ::write(fd, "x", 1) == 1;
    const int err = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!ok) why = Why(err);
    return ok;
}
} // namespace

DataFolder::Status DataFolder::Open(std::string* error) {
    const std::string dir = Paths::PersistentDataPath();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return Status::Unusable;
    };
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) return fail(dir + " is not a folder");
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) return fail("cannot make the data folder " + dir + ": " + ec.message());
    }
    std::string why;
    if (!CanWrite(dir, why)) return fail("cannot write in the data folder " + dir + ": " + why);
    if (Session().lockFd < 0) {
        const std::string lockPath = (fs::path(dir) / "vorlix.lock").string();
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return fail("cannot make the lock file " + lockPath + ": " + Why(errno));
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK) {
                if (error) *error = "the game is already running with the data folder " + dir;
                return Status::Locked;
            }
            return fail("cannot lock the data folder " + dir + ": " + Why(err));
        }
        Session().lockFd = fd;
    }
    RemoveStaleTemporaries(dir);
    return Status::Ready;
}

int DataFolder::RemoveStaleTemporaries(const std::string& dir) {
    int removed = 0;
    // ".NAME.tmpXXXXXX": the six characters mkstemp fills in.
    for (const std::string& name : Files::List(dir, ".*.tmp??????")) {
        std::error_code ec;
        if (fs::remove(fs::path(dir) / name, ec)) ++removed;
    }
    return removed;
}

void DataFolder::Unlock() {
    Hold& hold = Session();
    if (hold.lockFd >= 0) ::close(hold.lockFd); // closing drops the flock
    hold.lockFd = -1;
}

bool DataFolder::UseEphemeral(std::string* error) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string dir = (base / "vorlix-ephemeral-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        if (error) *error = "cannot make a temporary data folder: " + std::string(std::strerror(errno));
        return false;
    }
    static const bool cleanAtExit = std::atexit(ReleaseAtExit) == 0;
    (void)cleanAtExit;
    ReleaseEphemeral();
    Unlock(); // a lock on the folder left behind means nothing now
    Session().ephemeral = dir;
    Paths::SetPersistentDataPath(dir);
    return true;
}

bool DataFolder::IsEphemeral() {
    return !Session().ephemeral.empty();
}

void DataFolder::ReleaseEphemeral() {
    Hold& hold = Session();
    if (hold.ephemeral.empty()) return;
    std::error_code ec;
    fs::remove_all(hold.ephemeral, ec);
    hold.ephemeral.clear();
}

} // namespace platform
