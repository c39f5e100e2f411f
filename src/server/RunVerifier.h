// Proof of a submitted run: the replay is played headless with the game's own code, from the session's
// first frame, and only a replay that reproduces every frame's state, with a run that ends with the
// claimed result, passes (a session's recording holds all its runs, so one file proves any of them).
// It runs in a child process (`vorlix-server verify`), since the game keeps process-wide state and a
// hostile replay must not take the server down with it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace server {

struct RunClaim {
    int32_t score = 0;
    int32_t size = 0;
    int32_t level = 0; // level number shown to the player, from 1
    std::string gameVersion;
};

struct RunVerdict {
    bool verified = false;
    std::string reason; // why it was refused
    // The verifier was stopped from outside (killed, or the host shutting down): no verdict on the
    // run itself, which goes back to the queue.
    bool interrupted = false;
};

inline constexpr size_t MAX_REPLAY_BYTES = 8u << 20; // about half an hour of play

// Plays the replay in this process (it must be a fresh one: the game's statics are set up here).
RunVerdict VerifyRunHere(const std::vector<uint8_t>& replay, const RunClaim& claim);

// Runs `verify` in a child process of `serverBinary` with a time limit; a crash or a time-out refuses,
// a child stopped by a signal from outside comes back `interrupted`.
RunVerdict VerifyRunInChild(const std::string& serverBinary, const std::vector<uint8_t>& replay,
                            const RunClaim& claim, int timeoutSeconds);

} // namespace server
