/*
 * Moves whole files between disk and memory and answers small questions about paths. ReadAllBytes
 * goes through ReadAllText, and both public writers go through AtomicWrite, which builds a
 * temporary sibling and renames it over the target. Failures come back as an empty optional or
 * false, and failed writes are also logged. The one piece of shared state is the write fault,
 * consulted at the start of each atomic write.
 */
#include "platform/storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace platform {

std::optional<std::string> Files::ReadAllText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

std::optional<std::string> Files::ReadAtMost(const std::string& path, size_t maxBytes, bool* tooLong) {
    if (tooLong) *tooLong = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string out;
    char buf[64 * 1024];
    // The last, short block makes read() fail yet still delivers bytes, so gcount() decides
    // whether there is more to handle.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        // Checked before appending, so the result never outgrows the limit: with maxBytes 100000,
        // a first block of 65536 leaves room for 34464, and one byte more gives up.
        if (out.size() + static_cast<size_t>(in.gcount()) > maxBytes) {
            if (tooLong) *tooLong = true;
            return std::nullopt;
        }
        out.append(buf, static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    return out;
}

std::optional<std::vector<uint8_t>> Files::ReadAllBytes(const std::string& path) {
    auto text = ReadAllText(path);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

namespace {
bool WriteFully(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal arrived before anything was written; the same bytes are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // write() may take only part of the data, so the loop carries on from where it stopped.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

Files::WriteFault g_writeFault;

bool AtomicWrite(const std::string& path, const char* data, size_t size) {
    if (g_writeFault && g_writeFault(path)) {
        Log::Error(Str("Cannot write ", path, " (no space left on the device)"));
        return false;
    }
    fs::path target(path);
    // The temporary must share the target's folder, because rename() cannot cross filesystems. A
    // bare "a.json" gives "./.a.json.tmpXXXXXX", a name DataFolder::RemoveStaleTemporaries
    // recognises after a crash.
    fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmpName = ".";
    tmpName += target.filename().string();
    tmpName += ".tmpXXXXXX";
    std::string tmp = (dir / tmpName).string();
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        Log::Error(Str("Cannot create a temporary file next to ", path));
        return false;
    }
    // Flushed before the rename, so the new name cannot reach the disk ahead of its contents.
    bool ok = WriteFully(fd, data, size) && ::fsync(fd) == 0;
    // close() stands first so that the descriptor is released even when writing failed.
    ok = (::close(fd) == 0) && ok;
    ::chmod(tmp.c_str(), 0644);
    if (ok && ::rename(tmp.c_str(), path.c_str()) == 0) {
        // Make the rename itself durable.
        int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
        return true;
    }
    ::unlink(tmp.c_str());
    Log::Error(Str("Cannot write ", path));
    return false;
}
} // namespace

void Files::SetWriteFault(WriteFault fault) {
    g_writeFault = std::move(fault);
}

bool Files::WriteAllText(const std::string& path, std::string_view text) {
    return AtomicWrite(path, text.data(), text.size());
}

bool Files::WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    return AtomicWrite(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool Files::Delete(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

bool Files::CreateDirectories(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The folder's presence decides, so one that already existed counts as success.
    return fs::is_directory(dir, ec);
}

namespace {
bool Match(const char* p, const char* s) {
    if (*p == 0) return *s == 0;
    if (*p == '*') return Match(p + 1, s) || (*s && Match(p, s + 1));
    if (*s && (*p == '?' || *p == *s)) return Match(p + 1, s + 1);
    return false;
}
} // namespace

std::vector<std::string> Files::List(const std::string& dir, const std::string& pattern) {
    std::vector<std::string> out;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list.
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        if (Match(pattern.c_str(), name.c_str())) out.push_back(name);
    }
    // Directory iteration has no specified order.
    std::sort(out.begin(), out.end());
    return out;
}

bool Files::IsDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// An absolute `b` replaces `a` entirely: "/data" and "/x" give "/x".
std::string Files::Join(const std::string& a, const std::string& b) { return (fs::path(a) / b).string(); }

} // namespace platform
