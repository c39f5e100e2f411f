/*
 * Sends commands to Redis over blocking connections pooled per node and, in a cluster, picks the
 * node from the key's slot. Eval builds a script call for Command, which finds the node, follows
 * redirections and leaves each round trip to Send. Open has to succeed first: it adds the node
 * that non-cluster calls use and, in a cluster, fills the slot table. Nodes are added but never
 * removed, so node pointers and the indexes in the table stay valid for the client's lifetime.
 */
#include "server/storage/RedisClient.h"

#include <hiredis/hiredis.h>
#include <nettle/sha1.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstring>

namespace server::redis {

void ReplyFree::operator()(redisReply* r) const { freeReplyObject(r); }

namespace {

// Bit-by-bit CRC16 with polynomial 0x1021 and a zero start, high bit first. It must match the
// cluster's own sum: "123456789" gives 0x31C3, which is slot 12739.
uint16_t Crc16(std::string_view s) {
    uint16_t crc = 0;
    for (unsigned char c : s) {
        crc ^= uint16_t(c) << 8;
        for (int i = 0; i < 8; ++i) crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

// A null reply counts as no error, so callers can test a reply before checking that one came.
bool IsError(const redisReply* r, const char* prefix) {
    return r && r->type == REDIS_REPLY_ERROR && std::strncmp(r->str, prefix, std::strlen(prefix)) == 0;
}

// EVALSHA names a script by the SHA-1 of its text.
std::string Sha1Hex(const std::string& text) {
    sha1_ctx ctx;
    sha1_init(&ctx);
    sha1_update(&ctx, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&ctx, SHA1_DIGEST_SIZE, digest);
    char out[2 * SHA1_DIGEST_SIZE + 1];
    // Each call writes two digits and a terminator that the next call overwrites; the last
    // terminator takes the extra byte of the buffer.
    for (int i = 0; i < SHA1_DIGEST_SIZE; ++i) std::snprintf(out + 2 * i, 3, "%02x", digest[i]);
    return std::string(out, 2 * SHA1_DIGEST_SIZE);
}

} // namespace

uint16_t KeySlot(std::string_view key) {
    const auto open = key.find('{');
    if (open != std::string_view::npos) {
        const auto close = key.find('}', open + 1);
        // Only a non-empty tag replaces the key: "p:{b}:z" hashes "b", while "a{}b" or a key with
        // no closing brace is hashed whole.
        if (close != std::string_view::npos && close > open + 1) key = key.substr(open + 1, close - open - 1);
    }
    return Crc16(key) & 16383;
}

bool Client::Open(const std::string& url, std::string& error) {
    std::string rest = url;
    if (rest.rfind("redis://", 0) == 0) rest = rest.substr(8);
    // Drops a path after the port, so "HOST:6379/2" connects to "HOST:6379" and the 2 selects
    // nothing.
    rest = rest.substr(0, rest.find('/'));
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos || rest.empty()) {
        error = "expected redis://HOST:PORT, got " + url;
        return false;
    }
    Node& seed = NodeFor(rest);
    Reply info = Send(seed, {"INFO", "cluster"}, false);
    if (!info || info->type != REDIS_REPLY_STRING) {
        error = "cannot reach Redis at " + rest;
        return false;
    }
    m_cluster = std::string_view(info->str, info->len).find("cluster_enabled:1") != std::string_view::npos;
    if (m_cluster && !RefreshSlots()) {
        error = "cannot read the cluster's slots from " + rest;
        return false;
    }
    return true;
}

Client::~Client() {
    // Frees idle connections only; one in use belongs to its Send call, so no call may still be
    // running here.
    for (auto& n : m_nodes)
        for (redisContext* c : n->idle) redisFree(c);
}

Client::Node& Client::NodeFor(const std::string& address) {
    // Takes m_lock, which is not recursive, so callers must not hold it.
    std::lock_guard lock(m_lock);
    for (auto& n : m_nodes)
        if (n->host + ":" + std::to_string(n->port) == address) return *n;
    auto n = std::make_unique<Node>();
    const auto colon = address.rfind(':');
    n->host = address.substr(0, colon);
    n->port = std::atoi(address.c_str() + colon + 1);
    m_nodes.push_back(std::move(n));
    return *m_nodes.back();
}

bool Client::RefreshSlots() {
    std::vector<Node*> known;
    {
        // The pointers are copied so that the lock is free during the network calls and for
        // NodeFor below.
        std::lock_guard lock(m_lock);
        for (auto& n : m_nodes) known.push_back(n.get());
    }
    for (Node* n : known) {
        Reply r = Send(*n, {"CLUSTER", "SLOTS"}, false);
        if (!r || r->type != REDIS_REPLY_ARRAY) continue;
        std::array<int16_t, 16384> slots;
        // Slots that no range covers stay -1, which NodeForSlot reports as null.
        slots.fill(-1);
        for (size_t i = 0; i < r->elements; ++i) {
            const redisReply* range = r->element[i];
            if (range->elements < 3) continue;
            // Elements 0 and 1 are the slot range, 2 is the primary; replicas follow and are
            // ignored.
            const redisReply* primary = range->element[2];
            const std::string address = std::string(primary->element[0]->str, primary->element[0]->len) + ":" +
                                        std::to_string(primary->element[1]->integer);
            Node& owner = NodeFor(address);
            int16_t index = 0;
            {
                std::lock_guard lock(m_lock);
                for (size_t k = 0; k < m_nodes.size(); ++k)
                    if (m_nodes[k].get() == &owner) index = int16_t(k);
            }
            // Both ends are included: 0 to 5460 fills 5461 slots.
            for (long long s = range->element[0]->integer; s <= range->element[1]->integer; ++s)
                slots[size_t(s)] = index;
        }
        std::lock_guard lock(m_lock);
        m_slots = slots;
        return true;
    }
    return false;
}

Client::Node* Client::NodeForSlot(uint16_t slot) {
    std::lock_guard lock(m_lock);
    if (!m_cluster) return m_nodes.front().get();
    const int16_t i = m_slots[slot];
    return i < 0 ? nullptr : m_nodes[size_t(i)].get();
}

// One round trip on a connection this call owns alone, so node.lock is held only to take it or put
// it back and parallel calls open more connections. Null means that connecting failed or both
// attempts got no reply.
Reply Client::Send(Node& node, const std::vector<std::string>& args, bool asking) {
    redisContext* c = nullptr;
    {
        std::lock_guard lock(node.lock);
        if (!node.idle.empty()) c = node.idle.back(), node.idle.pop_back();
    }
    // A connection that was idle across a restart fails once; then one fresh connection is tried.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!c) {
            c = redisConnectWithTimeout(node.host.c_str(), node.port, timeval{1, 0});
            if (!c || c->err) {
                if (c) redisFree(c);
                return nullptr;
            }
            redisSetTimeout(c, timeval{2, 0});
        }
        // ASKING covers just the next command on the same connection, so a retry on a fresh one
        // has to send it again.
        if (asking) {
            Reply ok(static_cast<redisReply*>(redisCommand(c, "ASKING")));
            if (!ok) {
                redisFree(c), c = nullptr;
                continue;
            }
        }
        std::vector<const char*> argv;
        std::vector<size_t> lens;
        // Explicit lengths let arguments hold zero bytes; the pointers refer into args, which
        // outlives the call.
        for (const auto& a : args) argv.push_back(a.data()), lens.push_back(a.size());
        Reply r(static_cast<redisReply*>(redisCommandArgv(c, int(argv.size()), argv.data(), lens.data())));
        if (!r) {
            redisFree(c), c = nullptr;
            continue;
        }
        // An error reply also leads here, since the connection itself still works.
        std::lock_guard lock(node.lock);
        node.idle.push_back(c);
        return r;
    }
    return nullptr;
}

Reply Client::Command(std::string_view slotKey, const std::vector<std::string>& args) {
    Node* node = NodeForSlot(KeySlot(slotKey));
    bool asking = false;
    // The limit ends a chain of redirections that never settles; the caller then gets null, as for
    // an unreachable server.
    for (int hop = 0; hop < 5; ++hop) {
        if (!node) {
            if (!RefreshSlots()) return nullptr;
            node = NodeForSlot(KeySlot(slotKey));
            if (!node) return nullptr;
        }
        Reply r = Send(*node, args, asking);
        // ASK holds for a single request, so the flag is cleared before the reply may set it
        // again.
        asking = false;
        if (!m_cluster || !r) return r;
        const bool moved = IsError(r.get(), "MOVED "), ask = IsError(r.get(), "ASK ");
        if (!moved && !ask) return r;
        // "MOVED 3999 127.0.0.1:6381": the slot lives elsewhere now.
        const std::string text(r->str, r->len);
        node = &NodeFor(text.substr(text.rfind(' ') + 1));
        if (moved) RefreshSlots();
        asking = ask;
    }
    return nullptr;
}

Reply Client::Eval(const std::string& script, const std::vector<std::string>& keys,
                   const std::vector<std::string>& args) {
    // Shared by all clients in the process, so each script text is hashed once.
    static std::mutex shaLock;
    static std::vector<std::pair<std::string, std::string>> shas; // script text -> its SHA-1
    std::string sha;
    {
        std::lock_guard lock(shaLock);
        for (auto& [text, s] : shas)
            if (text == script) sha = s;
        if (sha.empty()) shas.emplace_back(script, sha = Sha1Hex(script));
    }
    std::vector<std::string> argv{"EVALSHA", sha, std::to_string(keys.size())};
    argv.insert(argv.end(), keys.begin(), keys.end());
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string slotKey = keys.empty() ? std::string() : keys.front();
    Reply r = Command(slotKey, argv);
    // NOSCRIPT means nothing ran, so sending again cannot apply the script twice. EVAL also caches
    // the text on that node, and later EVALSHA calls there succeed.
    if (IsError(r.get(), "NOSCRIPT")) {
        argv[0] = "EVAL";
        argv[1] = script;
        r = Command(slotKey, argv);
    }
    return r;
}

std::vector<std::string> Client::Nodes() {
    std::vector<std::string> out;
    std::lock_guard lock(m_lock);
    if (!m_cluster) return {m_nodes.front()->host + ":" + std::to_string(m_nodes.front()->port)};
    // Lists each slot owner once, in slot order; known nodes that own no slot are left out.
    std::vector<bool> seen(m_nodes.size());
    for (int16_t i : m_slots)
        if (i >= 0 && !seen[size_t(i)]) {
            seen[size_t(i)] = true;
            out.push_back(m_nodes[size_t(i)]->host + ":" + std::to_string(m_nodes[size_t(i)]->port));
        }
    return out;
}

// Goes to the named node whatever keys it touches, and a redirection comes back as an error reply.
Reply Client::CommandOn(const std::string& node, const std::vector<std::string>& args) {
    return Send(NodeFor(node), args, false);
}

} // namespace server::redis
