// A recorded session: the input of every frame from the start of the process, with that frame's delta
// time and a hash of the run's state after it, and for every run its starting state (level, carried score
// and size, skins, the seed of the run's draws), its full layout, the frames where it starts and finishes,
// and its result. Little-endian binary:
//   "VRLXRPLY" u16 format, string game version, u32 session seed, string first scene, u32 run count,
//   then per run:
//   i32 level index, i32 score, i32 old size, i32 skin, i32 pipe skin, u32 run seed, string layout (JSON),
//   u32 start frame, u32 finish frame, u8 won, i32 score, i32 percent, i32 size, i32 frames;
//   then u32 frame count and the frames (f32 delta, u8 flags (down, up, held, back, moved, unfocused,
//   held-back press), f32 x, f32 y, u32 keys held, u32 keys down, u16 pad held, u16 pad down, f32 stick x,
//   f32 stick y, u32 state hash);
// and a trailing u32 CRC-32 of everything before it. Strings are u32 length + bytes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "progress/LevelData.h"
#include "platform/input/Input.h"

namespace scenes {

struct ReplayFrame {
    float delta = 0; // the frame's real delta time, seconds
    bool pointerDown = false, pointerUp = false, pointerHeld = false, backDown = false, pointerMoved = false;
    bool unfocused = false; // the window had lost the focus
    bool heldPress = false; // a press was held back from the game (the one that lifted the pause)
    platform::Vector2 position{0};
    uint32_t keysHeld = 0, keysDown = 0;
    uint16_t padHeld = 0, padDown = 0;
    platform::Vector2 stick{0};
    uint32_t hash = 0; // the run's state after the frame

    static ReplayFrame From(const platform::InputState& in, float delta, uint32_t hash);
    void ApplyTo(platform::InputState& in) const;
};

struct ReplayResult {
    bool won = false;
    int32_t score = 0, percent = 0, size = 0, frames = 0;
    bool operator==(const ReplayResult&) const = default;
};

struct ReplayRun {
    int32_t levelIndex = 0;
    int32_t score = 0;    // the running score carried into the run
    int32_t oldSize = -1; // the body size of the previous run (-1: none)
    int32_t skin = 0, pipeSkin = 0;
    uint32_t seed = 0; // the shared random source's seed at the run's start
    Snake::LevelData layout;
    uint32_t startFrame = 0;  // index of the run's first frame in the session's frames
    uint32_t finishFrame = 0; // index of the frame in which the run finished
    ReplayResult result;
};

struct Replay {
    static constexpr uint16_t FORMAT = 1;
    std::string gameVersion;
    uint32_t seed = 0;
    std::string firstScene; // the scene the session booted from
    std::vector<ReplayRun> runs;
    std::vector<ReplayFrame> frames;

    std::vector<uint8_t> Serialize() const;
    // The pieces of Serialize, for a writer that keeps the frames as it goes: everything up to and
    // including the frame count, one frame, and the CRC-32 that ends the file.
    std::vector<uint8_t> SerializeHead(uint32_t frameCount) const;
    static void AppendFrame(std::vector<uint8_t>& out, const ReplayFrame& f);
    static constexpr size_t FRAME_BYTES = 4 + 1 + 4 + 4 + 4 + 4 + 2 + 2 + 4 + 4 + 4;
    static uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0);
    // Nothing and a one-line reason for a file that is not a replay this game can play.
    static std::optional<Replay> Parse(const uint8_t* data, size_t size, std::string& error);
};

// The version of this build, as written into replays.
const char* GameVersion();

} // namespace scenes
