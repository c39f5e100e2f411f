/*
 * Runs the server binary as a child process, either as a service whose port is read from its first
 * output line or as a single command whose output is collected. Both ways start in Spawn, which
 * hands over the read end of a pipe that the caller has to close. A positive m_pid means a child
 * still has to be reaped; Stop and Kill do that and reset m_pid and m_port, so calling them again
 * sends no signal.
 */
#include "server/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

// Starts the server binary with stdout on a pipe (returned in `outFd`) and stderr in `logPath`.
pid_t Spawn(const std::vector<std::string>& args, const std::string& logPath, int& outFd) {
    int out[2];
    if (::pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.empty() ? "/dev/null" : logPath.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<std::string> full = {VORLIX_SERVER_PATH};
    full.insert(full.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer into the strings of `full`, so `full` must not change between here and
    // the spawn.
    for (auto& a : full) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, VORLIX_SERVER_PATH, &actions, nullptr, argv.data(), environ);
    // The parent must also close its copy of the write end, or read would not report end of file
    // after the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        return -1;
    }
    outFd = out[0];
    return pid;
}

int WaitFor(pid_t pid, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // A death by signal becomes 128 plus its number, as in a shell: SIGTERM (15) gives 143, so
        // it can't pass for a clean 0.
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

} // namespace

ServerProcess::ServerProcess(std::vector<std::string> args, const std::string& logPath) {
    args.insert(args.end(), {"--listen", "127.0.0.1:0"});
    int fd = -1;
    m_pid = Spawn(args, logPath, fd);
    if (m_pid <= 0) return;
    // The server prints {"listening":"127.0.0.1:PORT"} once its port is open.
    std::string line;
    pollfd pfd{fd, POLLIN, 0};
    // The 15 seconds bound each wait for more output, not the whole start.
    while (line.find('\n') == std::string::npos && ::poll(&pfd, 1, 15000) > 0) {
        char buf[128];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, size_t(n));
    }
    ::close(fd);
    // The last colon stands before the port, and sscanf stops at the closing quote: `:40123"}`
    // gives 40123. Without a number the port stays 0 and running() is false, though m_pid still
    // lets the destructor end the child.
    const size_t colon = line.rfind(':');
    if (colon == std::string::npos || std::sscanf(line.c_str() + colon + 1, "%d", &m_port) != 1) m_port = 0;
}

ServerProcess::~ServerProcess() { Kill(); }

int ServerProcess::Stop(int seconds) {
    if (m_pid <= 0) return -1;
    ::kill(m_pid, SIGTERM);
    const int rc = WaitFor(m_pid, seconds);
    m_pid = -1;
    m_port = 0;
    return rc;
}

void ServerProcess::Kill() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    m_port = 0;
}

int RunServerCommand(const std::vector<std::string>& args, std::string& out) {
    int fd = -1;
    const pid_t pid = Spawn(args, "", fd);
    if (pid <= 0) return -1;
    out.clear();
    pollfd pfd{fd, POLLIN, 0};
    while (::poll(&pfd, 1, 30000) > 0) {
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, size_t(n));
    }
    ::close(fd);
    return WaitFor(pid, 30);
}

} // namespace testsupport
