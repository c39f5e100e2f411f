// A hiredis client for one Redis server or a Redis Cluster (found out at connect time). Every command
// names the key whose hash slot picks the node; commands and scripts that touch several keys keep
// them in one slot with a hash tag ("{...}"), so the same calls work on both.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;
struct redisReply;

namespace server::redis {

struct ReplyFree {
    void operator()(redisReply* r) const;
};
// Null when the server could not be reached; otherwise the reply, which may be an error reply.
using Reply = std::unique_ptr<redisReply, ReplyFree>;

// Slot of a key as Redis Cluster computes it (CRC16 of the hash tag, or of the whole key).
uint16_t KeySlot(std::string_view key);

class Client {
public:
    // "redis://HOST:PORT". False and a reason when it cannot be reached.
    bool Open(const std::string& url, std::string& error);
    ~Client();

    bool cluster() const { return m_cluster; }
    // Runs one command on the node owning `slotKey`, following the cluster's redirections.
    Reply Command(std::string_view slotKey, const std::vector<std::string>& args);
    // EVALSHA of a script (loaded on first use on each node); `keys` all share one slot.
    Reply Eval(const std::string& script, const std::vector<std::string>& keys,
               const std::vector<std::string>& args);
    // Every primary node's address, for commands meant for all of them (FLUSHALL in tests, INFO).
    std::vector<std::string> Nodes();
    Reply CommandOn(const std::string& node, const std::vector<std::string>& args);

private:
    struct Node {
        std::string host;
        int port = 0;
        std::mutex lock;
        std::vector<redisContext*> idle;
    };
    Node& NodeFor(const std::string& address);
    Node* NodeForSlot(uint16_t slot);
    Reply Send(Node& node, const std::vector<std::string>& args, bool asking);
    bool RefreshSlots();

    std::mutex m_lock; // guards m_nodes and m_slots
    std::vector<std::unique_ptr<Node>> m_nodes;
    std::array<int16_t, 16384> m_slots{}; // node index per slot (cluster only)
    bool m_cluster = false;
};

} // namespace server::redis
