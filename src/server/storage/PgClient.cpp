/*
 * Wraps libpq: Result owns one query result, Conn runs prepared statements on one connection, and
 * Pool lends connections out and repairs them. Work enters through Pool::With, which takes an idle
 * connection, runs the callback and retries after reconnecting when the connection broke. Errors
 * come back as return values, and broken() is what separates a lost connection from an answer by
 * the database.
 */
#include "server/storage/PgClient.h"

#include <libpq-fe.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <thread>

namespace server::pg {

// Frees the result held so far and empties the source, so that each PGresult is cleared once;
// PQclear accepts null.
Result& Result::operator=(Result&& o) noexcept {
    if (this != &o) {
        PQclear(m_r);
        m_r = o.m_r;
        o.m_r = nullptr;
    }
    return *this;
}

Result::~Result() { PQclear(m_r); }

bool Result::ok() const {
    if (!m_r) return false;
    const auto s = PQresultStatus(m_r);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}
int Result::rows() const { return m_r ? PQntuples(m_r) : 0; }
// PQcmdTuples gives an empty string for commands that count no rows, such as BEGIN, and that reads
// as 0.
int64_t Result::affected() const {
    const char* n = m_r ? PQcmdTuples(m_r) : "";
    return *n ? std::strtoll(n, nullptr, 10) : 0;
}
bool Result::IsNull(int row, int col) const { return PQgetisnull(m_r, row, col) != 0; }
std::string_view Result::Text(int row, int col) const {
    return {PQgetvalue(m_r, row, col), size_t(PQgetlength(m_r, row, col))};
}
int64_t Result::Int(int row, int col) const { return std::strtoll(PQgetvalue(m_r, row, col), nullptr, 10); }
std::vector<uint8_t> Result::Bytes(int row, int col) const {
    size_t n = 0;
    // Results arrive in text format, so a bytea comes escaped and must be decoded. libpq allocates
    // the decoded copy, which is freed after its bytes are copied out.
    unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(m_r, row, col)), &n);
    std::vector<uint8_t> out(raw, raw + (raw ? n : 0));
    PQfreemem(raw);
    return out;
}
std::string Result::sqlState() const {
    const char* s = m_r ? PQresultErrorField(m_r, PG_DIAG_SQLSTATE) : nullptr;
    return s ? s : "";
}

bool Conn::broken() const { return !m_conn || PQstatus(m_conn) != CONNECTION_OK; }

Result Conn::Exec(const char* sql, const std::vector<Param>& params) {
    if (broken()) return Result();
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        // Names run s0, s1 and so on within a connection. A failed prepare adds no entry, so its
        // name is used again.
        std::string name = "s" + std::to_string(m_prepared.size());
        Result prep(PQprepare(m_conn, name.c_str(), sql, int(params.size()), nullptr));
        if (!prep.ok()) {
            if (!broken()) spdlog::error("storage: cannot prepare \"{}\": {}", sql, PQerrorMessage(m_conn));
            return prep;
        }
        it = m_prepared.emplace(sql, std::move(name)).first;
    }
    std::vector<const char*> values(params.size());
    std::vector<int> lengths(params.size()), formats(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        // A null pointer is how libpq is told of an SQL NULL; an empty string stays an empty
        // value.
        values[i] = params[i].null ? nullptr : params[i].text.data();
        lengths[i] = int(params[i].text.size());
        formats[i] = params[i].binary ? 1 : 0;
    }
    // The last 0 asks for text results, which Int and Bytes rely on.
    Result r(PQexecPrepared(m_conn, it->second.c_str(), int(params.size()), values.data(), lengths.data(),
                            formats.data(), 0));
    // Unique violations are answers (a taken id, an event seen before), not faults worth a log line.
    if (!r.ok() && !broken() && r.sqlState() != "23505")
        spdlog::error("storage: \"{}\": {}", sql, PQerrorMessage(m_conn));
    return r;
}

bool Conn::Script(const std::string& sql) {
    if (broken()) return false;
    Result r(PQexec(m_conn, sql.c_str()));
    if (!r.ok() && !broken()) spdlog::error("storage: {}", PQerrorMessage(m_conn));
    return r.ok();
}

// Commits only when the body returns true; otherwise, or when COMMIT fails, it rolls back. On a
// broken connection there is nothing to send, since the server drops the open transaction with the
// session.
bool Conn::Transaction(const std::function<bool()>& body) {
    if (!Run("BEGIN")) return false;
    if (body() && Run("COMMIT")) return true;
    if (!broken()) Run("ROLLBACK");
    return false;
}

bool Pool::Open(const std::string& url, const Options& options, std::string& error) {
    m_url = url;
    m_options = options;
    for (int i = 0; i < std::max(1, options.size); ++i) {
        auto c = std::make_unique<Conn>();
        c->m_conn = PQconnectdb(url.c_str());
        if (PQstatus(c->m_conn) != CONNECTION_OK) {
            error = PQerrorMessage(c->m_conn);
            while (!error.empty() && error.back() == '\n') error.pop_back();
            // This connection is not in m_all yet, so the destructor would not close it; those
            // opened before it are closed there.
            PQfinish(c->m_conn);
            return false;
        }
        // Notices ("already exists, skipping") are not for the server's output.
        PQsetNoticeProcessor(c->m_conn, [](void*, const char*) {}, nullptr);
        m_idle.push_back(c.get());
        m_all.push_back(std::move(c));
    }
    return true;
}

Pool::~Pool() {
    for (auto& c : m_all) PQfinish(c->m_conn);
}

Conn* Pool::Acquire() {
    std::unique_lock lock(m_lock);
    // Waits without a time limit while all connections are lent out. Work that calls With again on
    // the same pool holds one while waiting for another, and with a pool of one it would wait
    // forever.
    m_free.wait(lock, [&] { return !m_idle.empty(); });
    Conn* c = m_idle.back();
    m_idle.pop_back();
    return c;
}

void Pool::Release(Conn* c) {
    std::lock_guard lock(m_lock);
    m_idle.push_back(c);
    m_free.notify_one();
}

bool Pool::Reconnect(Conn& c) {
    c.m_prepared.clear(); // statements die with the server session
    if (c.m_conn) PQreset(c.m_conn);
    else c.m_conn = PQconnectdb(m_url.c_str());
    return PQstatus(c.m_conn) == CONNECTION_OK;
}

// The work may run more than once: if the connection breaks during COMMIT, the first run may have
// taken effect before the second starts. It must therefore bear being repeated and reset any
// results it collects outside itself.
bool Pool::With(const std::function<bool(Conn&)>& work) {
    Conn* c = Acquire();
    const auto deadline = std::chrono::steady_clock::now() + m_options.patience;
    auto backoff = m_options.firstBackoff;
    bool ok = false;
    bool warned = false;
    for (;;) {
        if (!c->broken()) {
            ok = work(*c);
            if (ok || !c->broken()) break; // done, or an answer from the database: not ours to retry
        }
        // The deadline is looked at between tries only, so it does not cut short work that is
        // running.
        if (std::chrono::steady_clock::now() >= deadline) break;
        if (!warned) spdlog::warn("storage: lost the database, reconnecting"), warned = true;
        std::this_thread::sleep_for(backoff);
        // The pause doubles up to the maximum: a first pause of 100 ms would be followed by 200
        // and 400.
        backoff = std::min(backoff * 2, m_options.maxBackoff);
        if (Reconnect(*c)) spdlog::info("storage: database reached again");
    }
    Release(c);
    return ok;
}

} // namespace server::pg
