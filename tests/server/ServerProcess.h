// A vorlix-server child process on 127.0.0.1 for the service's tests: started with a fresh port, its
// log kept in a file, stopped by SIGTERM (checking that it ends cleanly) or killed, always by its own id.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

class ServerProcess {
public:
    // `args` follow the executable ("--data", DIR, ...); "--listen 127.0.0.1:0" is added.
    explicit ServerProcess(std::vector<std::string> args, const std::string& logPath);
    ~ServerProcess(); // SIGKILL if still running

    bool running() const { return m_port > 0; }
    int port() const { return m_port; }
    // Sends SIGTERM and waits up to `seconds`; the exit status, or -1 when it had to be killed.
    int Stop(int seconds = 10);
    void Kill(); // SIGKILL, as a crash would

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

// Runs the server executable with `args` (a command such as "leaderboard"), bounded in time; returns the
// exit status and the standard output.
int RunServerCommand(const std::vector<std::string>& args, std::string& out);

} // namespace testsupport
