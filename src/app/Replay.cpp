/*
 * Converts recorded sessions to bytes and back. Writing appends a head with the runs, then
 * fixed-size frames, then a checksum; parsing reads the same order and checks sizes, ranges and
 * frame order before it hands anything out. Writer and Reader carry the primitive encodings, so a
 * change to a field must be made on both sides and in the frame size. Frames are filled from the
 * live input state and can be put back into one for playback.
 */
#include "app/Replay.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "gameplay/LevelDataJson.h"
#include "progress/SaveData.h"

namespace scenes {

namespace {
constexpr char MAGIC[8] = {'V', 'R', 'L', 'X', 'R', 'P', 'L', 'Y'};
// Limits strings on reading only, to 1,048,576 bytes; a longer length fails even when the bytes
// are there.
constexpr size_t MAX_STRING = 1 << 20;

// The ranges a run's start must keep, the same the save and the command line hold to: the game builds
// the level, the snake and the skins from these numbers, so a forged one must never reach it.
constexpr int32_t MAX_SIZE = Zuv::SaveData::MAX_LEVEL + 1; // the body grows to the level's number
constexpr int32_t MAX_SKIN = 4095;                         // above any catalogue; the catalogue checks again
constexpr float MAX_COORD = 1e6f;                          // pointer positions, in pixels

// What is wrong with a run's recorded numbers, or nothing.
const char* RunFieldProblem(const ReplayRun& r) {
    // The returned name ends up in Parse's "out of range" message; null means the run passes.
    if (r.levelIndex < 0 || r.levelIndex > Zuv::SaveData::MAX_LEVEL) return "level";
    if (r.score < 0) return "score";
    if (r.oldSize < -1 || r.oldSize > MAX_SIZE) return "starting size";
    if (r.skin < 0 || r.skin > MAX_SKIN || r.pipeSkin < 0 || r.pipeSkin > MAX_SKIN) return "skin";
    const ReplayResult& x = r.result;
    if (x.score < 0 || x.percent < 0 || x.percent > 100 || x.size < 0 || x.size > MAX_SIZE || x.frames < 0)
        return "result";
    if (const char* limit = Snake::LevelLimits::Problem(r.layout)) return limit;
    return nullptr;
}

// Rejects NaN and infinity as well as values beyond the limit, which itself is still allowed.
bool Finite(platform::Vector2 v, float limit) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::fabs(v.x) <= limit && std::fabs(v.y) <= limit;
}

// Appends to a vector it only borrows, so the vector must outlive it and anything already there is
// kept.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>& o) : out(o) {}
    std::vector<uint8_t>& out;
    void U8(uint8_t v) { out.push_back(v); }
    void U16(uint16_t v) { Raw(&v, 2); }
    void U32(uint32_t v) { Raw(&v, 4); }
    void I32(int32_t v) { Raw(&v, 4); }
    void F32(float v) { Raw(&v, 4); }
    void Str(const std::string& s) {
        U32(static_cast<uint32_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }

private:
    // The game only runs on little-endian machines; bytes are written as they lie in memory.
    void Raw(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    }
};

// Reads from bytes it does not copy, so they must outlive it. The first failed read clears `ok`
// for good; later reads then give zeros or an empty string and do not move, which lets Parse read
// a batch of fields and test `ok` once.
class Reader {
public:
    Reader(const uint8_t* p, size_t n) : m_p(p), m_end(p + n) {}
    bool ok = true;
    size_t left() const { return static_cast<size_t>(m_end - m_p); }
    uint8_t U8() {
        uint8_t v = 0;
        Raw(&v, 1);
        return v;
    }
    uint16_t U16() {
        uint16_t v = 0;
        Raw(&v, 2);
        return v;
    }
    uint32_t U32() {
        uint32_t v = 0;
        Raw(&v, 4);
        return v;
    }
    int32_t I32() {
        int32_t v = 0;
        Raw(&v, 4);
        return v;
    }
    float F32() {
        float v = 0;
        Raw(&v, 4);
        return v;
    }
    std::string Str() {
        const uint32_t n = U32();
        // The length comes from the file, so it is compared with the bytes left before the string
        // is built: a length of 10 with 6 bytes left fails.
        if (!ok || n > MAX_STRING || n > left()) {
            ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(m_p), n);
        m_p += n;
        return s;
    }

private:
    void Raw(void* v, size_t n) {
        if (!ok || left() < n) {
            ok = false;
            return;
        }
        std::memcpy(v, m_p, n);
        m_p += n;
    }
    const uint8_t* m_p;
    const uint8_t* m_end;
};
} // namespace

// Parse demands an exact match with this string, so a new version refuses the replays of earlier
// ones.
const char* GameVersion() {
    return VORLIX_VERSION;
}

// Continues `crc` (0 to start) over n more bytes.
uint32_t Replay::Crc32(const uint8_t* p, size_t n, uint32_t crc) {
    // The inversions here and at the return cancel out between calls, so passing one block's
    // result in as `crc` for the next gives the checksum of both joined.
    uint32_t c = ~crc;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // Handles one bit per turn. The subtraction gives a mask of all ones when the low bit is
        // set and zero otherwise, so the polynomial is mixed in without a branch: 2 becomes 1, and
        // 1 becomes 0xEDB88320.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

ReplayFrame ReplayFrame::From(const platform::InputState& in, float delta, uint32_t hash) {
    ReplayFrame f;
    f.delta = delta;
    f.pointerDown = in.pointerDown;
    f.pointerUp = in.pointerUp;
    f.pointerHeld = in.pointerHeld;
    f.backDown = in.backDown;
    f.pointerMoved = in.pointerMoved;
    f.unfocused = !in.windowFocused;
    f.heldPress = in.heldPress;
    f.position = in.pointerPosition;
    // The format has room for 32 keys and, below, 16 pad buttons; the casts keep only those low
    // bits.
    f.keysHeld = static_cast<uint32_t>(in.keysHeld.to_ulong());
    f.keysDown = static_cast<uint32_t>(in.keysDown.to_ulong());
    f.padHeld = static_cast<uint16_t>(in.padHeld.to_ulong());
    f.padDown = static_cast<uint16_t>(in.padDown.to_ulong());
    f.stick = in.padStick;
    f.hash = hash;
    return f;
}

// Puts back the input that From took. The delta and the hash are not part of the input state, so
// the caller has to use them itself.
void ReplayFrame::ApplyTo(platform::InputState& in) const {
    in.pointerDown = pointerDown;
    in.pointerUp = pointerUp;
    in.pointerHeld = pointerHeld;
    in.backDown = backDown;
    in.pointerMoved = pointerMoved;
    in.windowFocused = !unfocused;
    in.heldPress = heldPress;
    in.pointerPosition = position;
    // The touch count is not recorded; it is rebuilt as one touch while the pointer is held.
    in.touchCount = pointerHeld ? 1 : 0;
    in.keysHeld = decltype(in.keysHeld)(keysHeld);
    in.keysDown = decltype(in.keysDown)(keysDown);
    in.padHeld = decltype(in.padHeld)(padHeld);
    in.padDown = decltype(in.padDown)(padDown);
    in.padStick = stick;
}

// The frame count is a parameter rather than the size of `frames`, so the head can be made for
// frames kept elsewhere.
std::vector<uint8_t> Replay::SerializeHead(uint32_t frameCount) const {
    std::vector<uint8_t> bytes;
    Writer w(bytes);
    // Only a guess at the size, mostly for the layout text; a longer head just makes the vector
    // grow.
    w.out.reserve(64 + runs.size() * 2048);
    for (char c : MAGIC)
        w.U8(static_cast<uint8_t>(c));
    w.U16(FORMAT);
    w.Str(gameVersion);
    w.U32(seed);
    w.Str(firstScene);
    w.U32(static_cast<uint32_t>(runs.size()));
    for (const ReplayRun& r : runs) {
        w.I32(r.levelIndex);
        w.I32(r.score);
        w.I32(r.oldSize);
        w.I32(r.skin);
        w.I32(r.pipeSkin);
        w.U32(r.seed);
        w.Str(Snake::LevelDataJson::ToJson(r.layout));
        w.U32(r.startFrame);
        w.U32(r.finishFrame);
        w.U8(r.result.won ? 1 : 0);
        w.I32(r.result.score);
        w.I32(r.result.percent);
        w.I32(r.result.size);
        w.I32(r.result.frames);
    }
    w.U32(frameCount);
    return bytes;
}

// Adds exactly FRAME_BYTES, 37 bytes, which Parse relies on to judge the frame count.
void Replay::AppendFrame(std::vector<uint8_t>& out, const ReplayFrame& f) {
    Writer w(out);
    w.F32(f.delta);
    // One bit per flag, lowest first: pointer down and held together give 1 + 4 = 5. Parse tests
    // the same bits.
    w.U8(static_cast<uint8_t>(f.pointerDown | f.pointerUp << 1 | f.pointerHeld << 2 | f.backDown << 3 |
                              f.pointerMoved << 4 | f.unfocused << 5 | f.heldPress << 6));
    w.F32(f.position.x);
    w.F32(f.position.y);
    w.U32(f.keysHeld);
    w.U32(f.keysDown);
    w.U16(f.padHeld);
    w.U16(f.padDown);
    w.F32(f.stick.x);
    w.F32(f.stick.y);
    w.U32(f.hash);
}

std::vector<uint8_t> Replay::Serialize() const {
    std::vector<uint8_t> out = SerializeHead(static_cast<uint32_t>(frames.size()));
    out.reserve(out.size() + frames.size() * FRAME_BYTES + 4);
    for (const ReplayFrame& f : frames)
        AppendFrame(out, f);
    // The checksum is computed before U32 appends it, so it covers everything but itself.
    Writer(out).U32(Crc32(out.data(), out.size()));
    return out;
}

// Checks go from the outside in: magic, version, checksum, then the contents. On failure the
// partly filled replay is dropped and `error` holds the reason.
std::optional<Replay> Replay::Parse(const uint8_t* data, size_t size, std::string& error) {
    if (size < sizeof(MAGIC) || std::memcmp(data, MAGIC, sizeof(MAGIC)) != 0) {
        error = "not a Vorlix replay";
        return std::nullopt;
    }
    // The version is read ahead of the checksum test, so a replay from another version is reported
    // as such and not as damage.
    Reader head(data + sizeof(MAGIC), size - sizeof(MAGIC));
    const uint16_t format = head.U16();
    const std::string version = head.Str();
    if (!head.ok) {
        error = "the replay is truncated";
        return std::nullopt;
    }
    if (format != FORMAT || version != GameVersion()) {
        // The version text has not been covered by the checksum yet, so at most 40 characters of
        // it go into the message.
        error = "the replay was recorded by Vorlix " + version.substr(0, 40) + " (format " +
                std::to_string(format) + "); this is Vorlix " + GameVersion() + " (format " +
                std::to_string(FORMAT) + ")";
        return std::nullopt;
    }
    if (size < sizeof(MAGIC) + 4) {
        error = "the replay is truncated";
        return std::nullopt;
    }
    // The last four bytes are the checksum: in a 100-byte file it covers bytes 0 to 95 and is
    // stored at 96.
    const size_t body = size - 4;
    uint32_t stored = 0;
    std::memcpy(&stored, data + body, 4);
    if (Crc32(data, body) != stored) {
        error = "the replay is damaged or truncated (checksum mismatch)";
        return std::nullopt;
    }
    // Starts again after the magic but ends before the checksum, so those four bytes cannot be
    // taken for data.
    Reader r(data + sizeof(MAGIC), body - sizeof(MAGIC));
    Replay out;
    // Already compared above; read again only to step over it.
    r.U16();
    out.gameVersion = r.Str();
    out.seed = r.U32();
    out.firstScene = r.Str();
    const uint32_t runs = r.U32();
    // Every run needs at least its fixed fields; a count beyond what the bytes can hold is damage.
    constexpr size_t MIN_RUN = 6 * 4 + 4 + 4 + 4 + 1 + 4 * 4;
    // MIN_RUN is 53 bytes, so 530 bytes left allow at most 10 runs. Dividing the bytes left,
    // instead of multiplying the count, cannot overflow.
    if (!r.ok || out.firstScene.empty() || out.firstScene.size() > 64 || runs > r.left() / MIN_RUN) {
        error = "the replay is damaged (bad run count)";
        return std::nullopt;
    }
    for (uint32_t i = 0; i < runs; ++i) {
        ReplayRun run;
        run.levelIndex = r.I32();
        run.score = r.I32();
        run.oldSize = r.I32();
        run.skin = r.I32();
        run.pipeSkin = r.I32();
        run.seed = r.U32();
        const std::string layout = r.Str();
        run.startFrame = r.U32();
        run.finishFrame = r.U32();
        run.result.won = r.U8() != 0;
        run.result.score = r.I32();
        run.result.percent = r.I32();
        run.result.size = r.I32();
        run.result.frames = r.I32();
        if (!r.ok) {
            error = "the replay is truncated";
            return std::nullopt;
        }
        auto level = Snake::LevelDataJson::FromJson(layout);
        // A run may start no earlier than the frame after the previous finish: if that was 120,
        // the next starts at 121 or later.
        const uint32_t after = out.runs.empty() ? 0 : out.runs.back().finishFrame + 1;
        if (!level || run.startFrame < after || run.finishFrame < run.startFrame) {
            error = "the replay is damaged (run " + std::to_string(i + 1) + ")";
            return std::nullopt;
        }
        // The layout has to be in place before the range check, which looks at it too.
        run.layout = std::move(*level);
        if (const char* field = RunFieldProblem(run)) {
            error = "the replay is damaged (run " + std::to_string(i + 1) + ": " + field + " out of range)";
            return std::nullopt;
        }
        out.runs.push_back(std::move(run));
    }
    const uint32_t frames = r.U32();
    // The count is held against the bytes left before the resize below allocates for it. The last
    // run's finish is an index, so with 100 frames it can be at most 99.
    if (!r.ok || frames > r.left() / FRAME_BYTES ||
        (!out.runs.empty() && out.runs.back().finishFrame >= frames)) {
        error = "the replay is damaged (frames)";
        return std::nullopt;
    }
    out.frames.resize(frames);
    for (ReplayFrame& f : out.frames) {
        f.delta = r.F32();
        const uint8_t flags = r.U8();
        f.pointerDown = flags & 1;
        f.pointerUp = flags & 2;
        f.pointerHeld = flags & 4;
        f.backDown = flags & 8;
        f.pointerMoved = flags & 16;
        f.unfocused = flags & 32;
        f.heldPress = flags & 64;
        f.position.x = r.F32();
        f.position.y = r.F32();
        f.keysHeld = r.U32();
        f.keysDown = r.U32();
        f.padHeld = r.U16();
        f.padDown = r.U16();
        f.stick.x = r.F32();
        f.stick.y = r.F32();
        f.hash = r.U32();
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (!(f.delta >= 0 && f.delta <= 10)) {
            error = "the replay is damaged (a frame time)";
            return std::nullopt;
        }
        if (!Finite(f.position, MAX_COORD) || !Finite(f.stick, 1.f)) {
            error = "the replay is damaged (a pointer or stick position)";
            return std::nullopt;
        }
    }
    // The frames must end exactly where the checksum begins, even when the checksum itself
    // matches.
    if (r.left() != 0) {
        error = "the replay is damaged (trailing bytes)";
        return std::nullopt;
    }
    return out;
}

} // namespace scenes
