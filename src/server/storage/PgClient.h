// A small libpq layer: a fixed pool of connections, prepared statements with bound parameters only,
// and reconnection with back-off when the database goes away (a restart, a dropped link).
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace server::pg {

// One bound value: text (or SQL NULL), or bytes sent as binary (bytea).
struct Param {
    Param(std::nullopt_t) : null(true) {}
    Param(std::string v) : text(std::move(v)) {}
    Param(const char* v) : text(v) {}
    Param(int64_t v) : text(std::to_string(v)) {}
    Param(int32_t v) : text(std::to_string(v)) {}
    Param(const std::vector<uint8_t>& v) : text(v.begin(), v.end()), binary(true) {}
    std::string text;
    bool binary = false;
    bool null = false;
};

class Result {
public:
    Result() = default;
    explicit Result(pg_result* r) : m_r(r) {}
    Result(Result&& o) noexcept : m_r(o.m_r) { o.m_r = nullptr; }
    Result& operator=(Result&& o) noexcept;
    ~Result();
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    bool ok() const; // the statement ran (with or without rows)
    int rows() const;
    int64_t affected() const;
    bool IsNull(int row, int col) const;
    std::string_view Text(int row, int col) const;
    int64_t Int(int row, int col) const;
    std::vector<uint8_t> Bytes(int row, int col) const; // a bytea column of a text-format result
    std::string sqlState() const;                       // "23505" for a unique violation, ...

private:
    pg_result* m_r = nullptr;
};

// One connection of the pool. Statements are prepared once per connection, named by their text.
class Conn {
public:
    Result Exec(const char* sql, const std::vector<Param>& params = {});
    bool Run(const char* sql, const std::vector<Param>& params = {}) { return Exec(sql, params).ok(); }
    // Statements without parameters that cannot be prepared (DDL, several at once).
    bool Script(const std::string& sql);
    // Runs `body` inside BEGIN/COMMIT; rolled back when it returns false or the commit fails.
    bool Transaction(const std::function<bool()>& body);
    bool broken() const; // the link to the server is gone
    pg_conn* raw() const { return m_conn; }

private:
    friend class Pool;
    pg_conn* m_conn = nullptr;
    std::unordered_map<std::string, std::string> m_prepared; // SQL text -> statement name
};

class Pool {
public:
    struct Options {
        int size = 8;
        // How long one call keeps trying to reach the database before it gives up.
        std::chrono::milliseconds patience{15000};
        std::chrono::milliseconds firstBackoff{50};
        std::chrono::milliseconds maxBackoff{2000};
    };

    // Connects every connection once; false and a reason when the database cannot be reached.
    bool Open(const std::string& url, const Options& options, std::string& error);
    ~Pool();

    // Runs `work` on a free connection. When it fails because the link broke, the connection is
    // re-established with back-off and `work` runs again, until it succeeds or `patience` runs out;
    // `work` must therefore be safe to repeat (one transaction, or one idempotent statement).
    bool With(const std::function<bool(Conn&)>& work);

private:
    Conn* Acquire();
    void Release(Conn* c);
    bool Reconnect(Conn& c);

    std::string m_url;
    Options m_options;
    std::mutex m_lock;
    std::condition_variable m_free;
    std::vector<Conn*> m_idle;
    std::vector<std::unique_ptr<Conn>> m_all;
};

} // namespace server::pg
