// The replay file: a round trip keeps every field, and anything that is not a whole replay of this
// version is refused with a reason.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "app/Replay.h"

using namespace scenes;

namespace {
// Builds a replay that the reader accepts, which the other tests then damage in one place. Its
// runs cover frames 10 to 25 and 30 to 45, in order and inside the 60 frames, so a refusal comes
// from the change made to it.
Replay Sample() {
    Replay r;
    r.gameVersion = GameVersion();
    r.seed = 77;
    r.firstScene = "BootScene";
    for (int i = 0; i < 2; ++i) {
        ReplayRun run;
        run.levelIndex = 2 + i;
        run.score = 40 * i;
        run.oldSize = 3;
        run.skin = 1;
        run.pipeSkin = 2;
        // Seeds differ between the runs (1234 and 1235), so mixing the runs up would show.
        run.seed = 1234u + static_cast<uint32_t>(i);
        run.layout.ID = run.levelIndex;
        run.layout.PipeLength = 4;
        Snake::SDObstacleData ob;
        ob.pi = 3;
        ob.p = {0, 0, 31.25f};
        ob.r = {0, 0, 97.5f};
        ob.di = 12;
        // Two obstacles, so that checking the second also proves the reader steps over the first
        // correctly.
        run.layout.m_obstacles = {ob, ob};
        run.startFrame = static_cast<uint32_t>(10 + 20 * i);
        run.finishFrame = run.startFrame + 15;
        run.result = {i == 0, 99, i == 0 ? 100 : 45, 6, 16};
        r.runs.push_back(run);
    }
    for (int k = 0; k < 60; ++k) {
        ReplayFrame f;
        // Every seventh frame, starting with frame 0, takes longer than the usual sixtieth of a
        // second, so a reader assuming a fixed step would fail.
        f.delta = k % 7 == 0 ? 0.0213f : 1.f / 60.f;
        // One complete press: down on frame 3, held from 3 to 39, released on 40. The other flags
        // switch on other frames, so swapped bits would be noticed.
        f.pointerDown = k == 3;
        f.pointerHeld = k >= 3 && k < 40;
        f.pointerUp = k == 40;
        f.backDown = k == 50;
        f.unfocused = k >= 20 && k < 30;
        f.heldPress = k == 29; // the tap that lifted the pause
        f.position = {270.5f + k, 336};
        f.keysHeld = k % 2 ? 5u : 0u;
        f.padDown = k == 7 ? 1 : 0;
        f.stick = {0.5f, -0.25f};
        // A different value for each frame, 0x9000 to 0x903B, which exposes a shifted or repeated
        // frame.
        f.hash = 0x9000u + static_cast<uint32_t>(k);
        r.frames.push_back(f);
    }
    return r;
}

std::optional<Replay> Parse(const std::vector<uint8_t>& b, std::string& error) {
    return Replay::Parse(b.data(), b.size(), error);
}

// Rewrites the trailing checksum so that a change inside is only caught by the checks behind it.
void Reseal(std::vector<uint8_t>& b) {
    // The checksum covers everything except its own last four bytes, so this must run after the
    // final edit.
    const uint32_t crc = Replay::Crc32(b.data(), b.size() - 4);
    std::memcpy(b.data() + b.size() - 4, &crc, 4);
}
} // namespace

TEST(ReplayFile, RoundTripKeepsEveryRunAndFrame) {
    const Replay in = Sample();
    std::string error;
    auto out = Parse(in.Serialize(), error);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(out->seed, 77u);
    // Sizes are asserted before indexing, because a short result would otherwise be read past its
    // end.
    ASSERT_EQ(out->runs.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const ReplayRun &a = in.runs[i], &b = out->runs[i];
        EXPECT_EQ(b.levelIndex, a.levelIndex);
        EXPECT_EQ(b.score, a.score);
        EXPECT_EQ(b.seed, a.seed);
        EXPECT_EQ(b.startFrame, a.startFrame);
        EXPECT_EQ(b.finishFrame, a.finishFrame);
        EXPECT_TRUE(b.result == a.result);
        ASSERT_EQ(b.layout.m_obstacles.size(), 2u);
        EXPECT_EQ(b.layout.m_obstacles[1].p, a.layout.m_obstacles[1].p);
        EXPECT_EQ(b.layout.m_obstacles[1].r, a.layout.m_obstacles[1].r);
        EXPECT_EQ(b.layout.m_obstacles[1].di, 12);
    }
    ASSERT_EQ(out->frames.size(), in.frames.size());
    for (size_t k = 0; k < in.frames.size(); ++k) {
        const ReplayFrame &a = in.frames[k], &b = out->frames[k];
        // Floats are compared exactly: the stored step must come back as the same value, not
        // merely a close one.
        EXPECT_EQ(b.delta, a.delta);
        EXPECT_EQ(b.pointerDown, a.pointerDown);
        EXPECT_EQ(b.pointerHeld, a.pointerHeld);
        EXPECT_EQ(b.pointerUp, a.pointerUp);
        EXPECT_EQ(b.backDown, a.backDown);
        EXPECT_EQ(b.unfocused, a.unfocused);
        EXPECT_EQ(b.heldPress, a.heldPress);
        EXPECT_EQ(b.position, a.position);
        EXPECT_EQ(b.keysHeld, a.keysHeld);
        EXPECT_EQ(b.padDown, a.padDown);
        EXPECT_EQ(b.stick, a.stick);
        EXPECT_EQ(b.hash, a.hash);
    }
}

// Cuts a valid file at its section borders and at many places between them. Each piece must be
// refused with a non-empty message on one line.
TEST(ReplayFile, TruncatedAtEverySectionBoundaryOrAnywhereIsRefused) {
    const std::vector<uint8_t> whole = Sample().Serialize();
    const Replay r = Sample();
    Replay noFrames = Sample();
    noFrames.frames.clear();
    // Size of everything before the first frame, including the four-byte frame count, hence the
    // cut at head - 4 below.
    const size_t head = noFrames.SerializeHead(0).size();
    // magic | format | version | seed | first scene | run count | runs | frame count | frames | checksum
    const size_t v = 4 + std::strlen(GameVersion()), scene = 4 + r.firstScene.size();
    std::vector<size_t> cuts = {0,
                                4,
                                8,
                                10,
                                10 + v,
                                14 + v,
                                14 + v + scene,
                                18 + v + scene,
                                head - 4,
                                head,
                                head + Replay::FRAME_BYTES,
                                whole.size() - 4,
                                whole.size() - 1};
    // Adds cuts at 1, 98, 195 and so on, which fall inside fields too. The bound keeps the
    // complete file out of the list.
    for (size_t n = 1; n < whole.size(); n += 97)
        cuts.push_back(n);
    for (size_t n : cuts) {
        std::vector<uint8_t> b(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        std::string error;
        EXPECT_FALSE(Parse(b, error)) << "cut at " << n;
        EXPECT_FALSE(error.empty()) << n;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// Each case pairs damaged bytes with a piece of the expected message, so a file refused for the
// wrong reason fails as well.
TEST(ReplayFile, ForeignOtherVersionAndDamagedFilesAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    const std::vector<uint8_t> good = Sample().Serialize();
    {
        auto b = good;
        b[0] = 'X';
        cases.push_back({"wrong magic", b, "not a Vorlix replay"});
    }
    {
        auto b = good;
        // The checksum is not rewritten here, yet the message must still name the format rather
        // than only report damage.
        b[8] = 9; // format 9
        cases.push_back({"wrong format", b, "format 9"});
    }
    {
        Replay r = Sample();
        r.gameVersion = "0.0.1-old";
        cases.push_back({"other game version", r.Serialize(), "recorded by Vorlix 0.0.1-old"});
    }
    {
        auto b = good;
        // Flips a single bit in the middle and leaves the old checksum in place, so the mismatch
        // is what gets reported.
        b[b.size() / 2] ^= 0x40;
        cases.push_back({"flipped bit", b, "checksum"});
    }
    {
        Replay r = Sample();
        // The first run covers frames 10 to 25 and this one still finishes at 45, so starting at 5
        // makes it overlap the whole of the first.
        r.runs[1].startFrame = 5; // starts inside the run before it
        cases.push_back({"overlapping runs", r.Serialize(), "damaged"});
    }
    {
        Replay r = Sample();
        r.runs[1].finishFrame = 500; // beyond the frames
        cases.push_back({"finish beyond the frames", r.Serialize(), "damaged"});
    }
    {
        Replay r = Sample();
        r.frames[3].delta = -1;
        cases.push_back({"negative frame time", r.Serialize(), "frame time"});
    }
    {
        auto b = good;
        // The extra bytes go in front of the four checksum bytes, which are then recomputed. The
        // checksum matches again, so only a check for leftover data can refuse the file.
        b.insert(b.end() - 4, {1, 2, 3});
        Reseal(b);
        cases.push_back({"trailing bytes", b, "damaged"});
    }
    // Numbers the game would build from, forged past what the save and the command line allow: each is
    // refused by the reader, before any level or snake is made of it.
    struct Forged {
        const char* name;
        void (*forge)(Replay&);
        const char* field;
    };
    const Forged forged[] = {
        {"level 2^31-1", [](Replay& r) { r.runs[0].levelIndex = 2147483647; }, "level"},
        {"level 10,000,000", [](Replay& r) { r.runs[1].levelIndex = 10000000; }, "level"},
        {"level -1", [](Replay& r) { r.runs[0].levelIndex = -1; }, "level"},
        {"level past the last", [](Replay& r) { r.runs[0].levelIndex = 10000; }, "level"},
        {"starting size 2^31-1", [](Replay& r) { r.runs[0].oldSize = 2147483647; }, "starting size"},
        {"starting size -2", [](Replay& r) { r.runs[0].oldSize = -2; }, "starting size"},
        {"negative score", [](Replay& r) { r.runs[1].score = -5; }, "score"},
        {"skin -1", [](Replay& r) { r.runs[0].skin = -1; }, "skin"},
        {"track skin 2^31-1", [](Replay& r) { r.runs[0].pipeSkin = 2147483647; }, "skin"},
        {"percent 101", [](Replay& r) { r.runs[0].result.percent = 101; }, "result"},
        {"layout of 100,000 segments", [](Replay& r) { r.runs[0].layout.PipeLength = 100000; }, "damaged"},
        {"pointer at NaN", [](Replay& r) { r.frames[5].position.x = std::nanf(""); }, "pointer"},
        {"stick at 1e30", [](Replay& r) { r.frames[5].stick.y = 1e30f; }, "stick"},
    };
    for (const Forged& f : forged) {
        // A fresh sample for each case keeps the changes apart. The change is made before
        // serializing, so the bad value is written as part of an otherwise regular file.
        Replay r = Sample();
        f.forge(r);
        cases.push_back({f.name, r.Serialize(), f.field});
    }
    // The fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937 gen(5);
    std::vector<uint8_t> noise(4096);
    for (auto& v : noise)
        v = static_cast<uint8_t>(gen());
    cases.push_back({"random bytes", noise, "not a Vorlix replay"});
    // With no bytes the data pointer may be null, so the reader has to judge by the size before it
    // reads.
    cases.push_back({"empty", {}, "not a Vorlix replay"});
    for (const Case& c : cases) {
        // Declared inside the loop so that the message of an earlier case cannot satisfy a later
        // one.
        std::string error;
        EXPECT_FALSE(Parse(c.bytes, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}
