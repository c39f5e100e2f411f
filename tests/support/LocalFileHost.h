// Test servers on 127.0.0.1 for the cross-promotion tests.
// NginxFileHost: nginx serving a folder (the happy path), started as a child process and stopped by its
// own process id. ScriptedHttpServer: an in-process server whose answers a test scripts per request
// (failures, truncated bodies), stopped when the object goes.
#pragma once
#include <sys/types.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class NginxFileHost {
public:
    // Serves `root`; `workDir` holds the configuration and logs.
    NginxFileHost(const std::string& root, const std::string& workDir);
    ~NginxFileHost() { Stop(); }
    NginxFileHost(const NginxFileHost&) = delete;
    NginxFileHost& operator=(const NginxFileHost&) = delete;

    bool running() const { return m_pid > 0; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    void Stop();
    // Request lines ("GET /path HTTP/1.1") from the access log, in order.
    std::vector<std::string> Requests() const;

private:
    void Start(const std::string& root, const std::string& workDir);
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_accessLog;
};

class ScriptedHttpServer {
public:
    // Raw response bytes for a request path; `hit` counts that path's requests from 0.
    using Script = std::function<std::string(const std::string& path, int hit)>;

    explicit ScriptedHttpServer(Script script);
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    int Hits(const std::string& path) const; // path without the query
    std::vector<std::string> Paths() const;  // every request path, in order

    static std::string Ok(const std::string& body, const std::string& type = "application/octet-stream");
    static std::string Status(int code);
    // Declares the whole length but sends only part of the body, then closes.
    static std::string Truncated(const std::string& body);

private:
    void Serve();
    Script m_script;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::map<std::string, int> m_hits;
    std::vector<std::string> m_paths;
};

} // namespace testsupport
