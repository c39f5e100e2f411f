/*
 * Spawns the server with its standard output on a pipe, reads the port it prints and keeps it for
 * Url. A failure on the way leaves the port at 0, and the destructor ends the child by the stored
 * process id.
 */
#include "support/HttpServerProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

extern char** environ;

namespace testsupport {

HttpServerProcess::HttpServerProcess(const std::string& root, int lifetimeSeconds) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string lifetime = std::to_string(lifetimeSeconds);
    std::vector<std::string> args = {VORLIX_TEST_HTTPD_PATH, "--lifetime", lifetime};
    if (!root.empty()) {
        args.push_back("--root");
        args.push_back(root);
    }
    std::vector<char*> argv;
    // The pointers lead into args, which must stay unchanged until the spawn.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = ::posix_spawn(&m_pid, VORLIX_TEST_HTTPD_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        // posix_spawn leaves the pid unspecified on failure, so -1 is put back for the destructor.
        m_pid = -1;
        ::close(out[0]);
        return;
    }
    // The server prints its port once it listens; wait for that line, at most ten seconds.
    std::string line;
    pollfd pfd{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && ::poll(&pfd, 1, 10000) > 0) {
        char buf[64];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        // With the parent's write end closed, a child that exits early gives 0 here and not a
        // hang.
        if (n <= 0) break;
        line.append(buf, size_t(n));
    }
    ::close(out[0]);
    if (std::sscanf(line.c_str(), "PORT %d", &m_port) != 1) m_port = 0;
}

HttpServerProcess::~HttpServerProcess() {
    // kill with 0 or -1 reaches other processes, so such a pid must not get there.
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    // Waiting after the kill collects the child, so no zombie stays.
    int status = 0;
    ::waitpid(m_pid, &status, 0);
}

std::string HttpServerProcess::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

} // namespace testsupport
