// A small HTTP server on 127.0.0.1 for the network tests: serves a folder and a few answers with faults.
// Prints "PORT <n>" once it listens; stops by itself after --lifetime seconds so it never outlives a test.
//
//   /status/N        answers with status N (429 carries "Retry-After: 120")
//   /slow/MS         answers "slow" after MS milliseconds
//   /big/MB          a body of MB megabytes with its length declared
//   /stream/MB       the same without a declared length (chunked)
//   /loop            redirects to itself
//   /hop/N           redirects N times, then answers "arrived"
//   /to-file         redirects into the local file system (file:///etc/hostname)
//   /hang            never answers (until the server stops)
//   anything else    files of the --root folder
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    std::string root;
    int lifetime = 120;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--root") == 0) root = argv[i + 1];
        if (std::strcmp(argv[i], "--lifetime") == 0) lifetime = std::atoi(argv[i + 1]);
    }
    httplib::Server server;
    server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.matches[1]);
        if (res.status == 429) res.set_header("Retry-After", "120");
        res.set_content("status " + std::to_string(res.status), "text/plain");
    });
    server.Get(R"(/slow/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(req.matches[1])));
        res.set_content("slow", "text/plain");
    });
    auto chunk = std::make_shared<std::string>(64 * 1024, 'x');
    server.Get(R"(/big/(\d+))", [chunk](const httplib::Request& req, httplib::Response& res) {
        const size_t total = size_t(std::stoi(req.matches[1])) << 20;
        res.set_content_provider(total, "application/octet-stream",
                                 [chunk, total](size_t offset, size_t, httplib::DataSink& sink) {
                                     const size_t n = std::min(chunk->size(), total - offset);
                                     return sink.write(chunk->data(), n);
                                 });
    });
    server.Get(R"(/stream/(\d+))", [chunk](const httplib::Request& req, httplib::Response& res) {
        const size_t total = size_t(std::stoi(req.matches[1])) << 20;
        res.set_chunked_content_provider("application/octet-stream",
                                         [chunk, total](size_t offset, httplib::DataSink& sink) {
                                             if (offset >= total) {
                                                 sink.done();
                                                 return true;
                                             }
                                             const size_t n = std::min(chunk->size(), total - offset);
                                             return sink.write(chunk->data(), n);
                                         });
    });
    server.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    server.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        const int n = std::stoi(req.matches[1]);
        if (n > 0)
            res.set_redirect("/hop/" + std::to_string(n - 1));
        else
            res.set_content("arrived", "text/plain");
    });
    server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/hostname");
    });
    server.Get("/hang", [lifetime](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::seconds(lifetime));
        res.set_content("late", "text/plain");
    });
    if (!root.empty() && !server.set_mount_point("/", root)) {
        std::fprintf(stderr, "test-httpd: cannot serve %s\n", root.c_str());
        return 1;
    }
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::fprintf(stderr, "test-httpd: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("PORT %d\n", port);
    std::fflush(stdout);
    std::thread limit([&server, lifetime] {
        std::this_thread::sleep_for(std::chrono::seconds(lifetime));
        std::_Exit(0); // a handler may still sleep in /hang; leave at once
    });
    limit.detach();
    server.listen_after_bind();
    return 0;
}
