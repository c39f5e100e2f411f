// Starts the test HTTP server on 127.0.0.1 as a child process and stops it, by its own process id,
// when the object goes. The server also ends by itself after its lifetime, so a crashed test leaves
// nothing behind.
#pragma once
#include <string>
#include <sys/types.h>

namespace testsupport {

class HttpServerProcess {
public:
    // Serves `root` (may be empty) next to the built-in fault answers.
    explicit HttpServerProcess(const std::string& root = "", int lifetimeSeconds = 60);
    ~HttpServerProcess();
    HttpServerProcess(const HttpServerProcess&) = delete;
    HttpServerProcess& operator=(const HttpServerProcess&) = delete;

    bool running() const { return m_port > 0; }
    int port() const { return m_port; }
    std::string Url(const std::string& path) const; // "http://127.0.0.1:<port><path>"

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

} // namespace testsupport
