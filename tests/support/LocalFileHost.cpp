/*
 * Two loopback HTTP servers for tests: nginx as a child process serving a folder, and a thread in
 * the test process that answers from a callback. Both get their port from the kernel through one
 * helper; nginx must bind the port itself, so its socket is closed first, while the scripted
 * server keeps listening on it. A positive process id marks nginx as running. The scripted
 * server's hit counts and path list are shared between its thread and the test under one mutex.
 */
#include "support/LocalFileHost.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

extern char** environ;

namespace testsupport {

namespace {

// Binding to port 0 makes the kernel pick a free port, which getsockname then reads back. On
// failure the result is -1 and `port` keeps its old value.
int ListenLocal(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

bool Accepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

} // namespace

NginxFileHost::NginxFileHost(const std::string& root, const std::string& workDir) {
    // The free port is released for nginx to take; another process may take it first, so a bind that
    // fails is tried again on a fresh port.
    for (int attempt = 0; attempt < 5 && m_pid <= 0; ++attempt)
        Start(root, workDir);
}

// Reports its result only through m_pid: above 0 once nginx accepts, otherwise not, which is what
// the constructor's retry loop tests.
void NginxFileHost::Start(const std::string& root, const std::string& workDir) {
    int fd = ListenLocal(m_port);
    if (fd < 0) return;
    ::close(fd);
    m_accessLog = workDir + "/access.log";
    const std::string conf = workDir + "/nginx.conf";
    {
        std::ofstream c(conf);
        // With no daemon and no master process, the spawned pid is the server itself, so waitpid
        // and SIGTERM reach the right process.
        c << "daemon off;\nmaster_process off;\nworker_processes 1;\npid " << workDir << "/nginx.pid;\n"
          << "error_log " << workDir << "/error.log;\nevents { worker_connections 32; }\nhttp {\n"
          << "  access_log " << m_accessLog << ";\n";
        for (const char* t : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
            c << "  " << t << "_temp_path " << workDir << ";\n";
        c << "  server { listen 127.0.0.1:" << m_port << "; root " << root << "; }\n}\n";
    }
    std::vector<std::string> args = {"nginx", "-q", "-e", workDir + "/error.log", "-p", workDir, "-c", conf};
    // These pointers point into the strings of `args`, which must stay alive and unchanged until
    // the spawn returns.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawnp(&m_pid, "nginx", nullptr, nullptr, argv.data(), environ) != 0) {
        m_pid = -1;
        return;
    }
    // Ready once it accepts; at most five seconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Accepts(m_port)) {
        int status = 0;
        // A child that exits early, for example because its port was taken, is reaped here;
        // clearing m_pid keeps Stop from signalling an id that is no longer ours.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        if (std::chrono::steady_clock::now() > until) {
            Stop();
            return;
        }
        ::usleep(10000);
    }
}

void NginxFileHost::Stop() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
}

std::vector<std::string> NginxFileHost::Requests() const {
    std::vector<std::string> out;
    std::ifstream in(m_accessLog);
    for (std::string line; std::getline(in, line);) {
        // Takes the first quoted field: in `x "GET /a"` the quotes are at 2 and 9, so six
        // characters from 3 give `GET /a`. Lines without two quotes are skipped.
        const size_t a = line.find('"'), b = line.find('"', a + 1);
        if (a != std::string::npos && b != std::string::npos) out.push_back(line.substr(a + 1, b - a - 1));
    }
    return out;
}

ScriptedHttpServer::ScriptedHttpServer(Script script) : m_script(std::move(script)) {
    m_listen = ListenLocal(m_port);
    if (m_listen >= 0) m_thread = std::thread(&ScriptedHttpServer::Serve, this);
}

ScriptedHttpServer::~ScriptedHttpServer() {
    // The order matters: the thread must see the flag and be joined before the socket it polls is
    // closed. An idle thread notices within about 20 ms.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listen >= 0) ::close(m_listen);
}

int ScriptedHttpServer::Hits(const std::string& path) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_hits.find(path);
    return it == m_hits.end() ? 0 : it->second;
}

std::vector<std::string> ScriptedHttpServer::Paths() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_paths;
}

void ScriptedHttpServer::Serve() {
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0) continue;
        std::string request;
        char buf[2048];
        pollfd c{fd, POLLIN, 0};
        // Reads up to the blank line that ends the headers; a client that closes or stays silent
        // for two seconds ends the wait too.
        while (request.find("\r\n\r\n") == std::string::npos && ::poll(&c, 1, 2000) > 0) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        std::istringstream line(request.substr(0, request.find("\r\n")));
        std::string method, target;
        line >> method >> target;
        const std::string path = target.substr(0, target.find('?'));
        int hit;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // The first request gets hit 0 and leaves a count of 1. The lock is released before
            // the script runs, so a script may call Hits or Paths without deadlock.
            hit = m_hits[path]++;
            m_paths.push_back(path);
        }
        const std::string response = m_script(path, hit);
        for (size_t sent = 0; sent < response.size();) {
            // Without MSG_NOSIGNAL, a client that hangs up early would raise SIGPIPE and end the
            // whole test process.
            const ssize_t n = ::send(fd, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        ::close(fd);
    }
}

std::string ScriptedHttpServer::Ok(const std::string& body, const std::string& type) {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

std::string ScriptedHttpServer::Status(int code) {
    return "HTTP/1.1 " + std::to_string(code) + " Scripted\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

// A body of 10 bytes declares 10 and sends 5. An empty body gives a complete answer, so pass at
// least one byte.
std::string ScriptedHttpServer::Truncated(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body.substr(0, body.size() / 2);
}

} // namespace testsupport
