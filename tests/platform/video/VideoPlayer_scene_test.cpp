// The video player on clips made by ffmpeg with a known colour per frame: the right frame at the right
// time of the game clock, looping, pausing, the upload of only what changed, and clips that do not decode.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoPlayer.h"
#include "support/SceneFixture.h"
#include "support/TestClips.h"

using namespace platform;
using testsupport::ClipFrame;
using testsupport::Rgb;

namespace {

const Rgb RED{230, 20, 20}, GREEN{20, 210, 40}, BLUE{30, 40, 220}, YELLOW{240, 220, 30}, GREY{128, 128, 128};

// The colour at the middle of the texture's upper (top = true) or lower half.
Rgb Sample(const Texture& t, bool top) {
    const uint8_t* p =
        t.data() +
        (static_cast<size_t>(top ? t.height() * 3 / 4 : t.height() / 4) * t.width() + t.width() / 2) * 4;
    return {p[0], p[1], p[2]};
}

::testing::AssertionResult Shows(const Texture& t, Rgb want, bool top = true) {
    Rgb got = Sample(t, top);
    if (testsupport::Near(want, got.r, got.g, got.b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") want (" << int(want.r)
           << "," << int(want.g) << "," << int(want.b) << ")";
}

class VideoPlayerTest : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        clip = dataDir.File("colours.mp4");
        ASSERT_TRUE(testsupport::MakeClip(clip, testsupport::FlatFrames({RED, GREEN, BLUE, YELLOW}), 10))
            << "ffmpeg could not make the test clip";
    }
    VideoPlayer* NewPlayer(const std::string& url, bool loop = false) {
        auto* p = GameObject::Create("Video")->AddComponent<VideoPlayer>();
        p->url = url;
        p->isLooping = loop;
        p->waitForFrames = true; // repeatable: each frame shows exactly what its time asks for
        return p;
    }
    // Steps until the game clock has moved by `seconds` (frames of 1/60 s).
    void Play(double seconds) { Step(static_cast<int>(seconds * 60 + 0.5)); }
    std::string clip;
};

TEST_F(VideoPlayerTest, DecoderGivesEachFrameItsColourAndTime) {
    VideoDecoder d;
    ASSERT_TRUE(d.Open(clip)) << d.error();
    EXPECT_EQ(d.width(), 64);
    EXPECT_EQ(d.height(), 64);
    EXPECT_NEAR(d.frameRate(), 10, 1e-6);
    std::vector<uint8_t> rgba(64 * 65 * 4 + 64);
    const Rgb want[] = {RED, GREEN, BLUE, YELLOW};
    double t = -1;
    for (int round = 0; round < 2; ++round) { // the second round after a rewind
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(d.Next(rgba.data(), t), VideoDecoder::Result::Frame) << i;
            EXPECT_NEAR(t, i * 0.1, 1e-3) << i;
            EXPECT_TRUE(testsupport::Near(want[i], rgba[0], rgba[1], rgba[2])) << i;
        }
        EXPECT_EQ(d.Next(rgba.data(), t), VideoDecoder::Result::End);
        ASSERT_TRUE(d.Rewind());
    }
}

TEST_F(VideoPlayerTest, OnlyLocalFilesAreOpened) {
    struct Case {
        const char* in;
        const char* path;
    };
    for (auto [in, path] :
         {Case{"/tmp/a.mp4", "/tmp/a.mp4"}, Case{"file:///tmp/my%20clip.mp4", "/tmp/my clip.mp4"},
          Case{"file:///tmp/100%.mp4", "/tmp/100%.mp4"}, Case{"http://127.0.0.1/a.mp4", ""},
          Case{"rtmp://x/y", ""}, Case{"relative/a:b.mp4", "relative/a:b.mp4"}})
        EXPECT_EQ(VideoDecoder::LocalPath(in), path) << in;
    VideoDecoder d;
    EXPECT_FALSE(d.Open("http://127.0.0.1:9/never.mp4"));
    EXPECT_TRUE(d.Open("file://" + clip)) << d.error();
}

TEST_F(VideoPlayerTest, ShowsTheFrameOfTheGameClockAndStopsAtTheEnd) {
    VideoPlayer* p = NewPlayer(clip);
    p->Prepare();
    Step();
    ASSERT_TRUE(p->isPrepared()) << p->error();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_TRUE(Shows(*p->texture(), RED)); // prepared shows the first frame
    p->Play();
    EXPECT_TRUE(p->isPlaying());
    const Texture* tex = p->texture().get();
    const uint8_t* pixels = tex->data();
    Play(0.15); // 0.15 s: the second frame
    EXPECT_TRUE(Shows(*p->texture(), GREEN)) << p->time();
    Play(0.1);
    EXPECT_TRUE(Shows(*p->texture(), BLUE)) << p->time();
    Play(0.1);
    EXPECT_TRUE(Shows(*p->texture(), YELLOW)) << p->time();
    EXPECT_TRUE(p->isPlaying());
    Play(0.2);
    EXPECT_FALSE(p->isPlaying()); // not looping: the last frame stays
    EXPECT_TRUE(Shows(*p->texture(), YELLOW));
    EXPECT_EQ(p->framesShown(), 4);
    // One texture, one pixel buffer for the whole playback.
    EXPECT_EQ(p->texture().get(), tex);
    EXPECT_EQ(p->texture()->data(), pixels);
}

TEST_F(VideoPlayerTest, LoopsPausesAndResumes) {
    VideoPlayer* p = NewPlayer("file://" + clip, true);
    p->Play(); // prepares first
    Play(0.45);
    EXPECT_TRUE(Shows(*p->texture(), RED)) << p->time(); // 0.45 s is past the 0.4 s clip: the start again
    Play(0.1);
    EXPECT_TRUE(Shows(*p->texture(), GREEN)) << p->time();
    p->Pause();
    EXPECT_FALSE(p->isPlaying());
    const double at = p->time();
    Play(1);
    EXPECT_DOUBLE_EQ(p->time(), at);
    EXPECT_TRUE(Shows(*p->texture(), GREEN));
    p->Play();
    Play(0.1);
    EXPECT_TRUE(Shows(*p->texture(), BLUE)) << p->time();
    Play(2);
    EXPECT_TRUE(p->isPlaying());
}

TEST_F(VideoPlayerTest, UploadsOnlyTheRowsThatChanged) {
    // Frame 1 repaints only the top half, frame 2 nothing.
    std::vector<ClipFrame> frames = {{RED, GREY}, {BLUE, GREY}, {BLUE, GREY}};
    ASSERT_TRUE(testsupport::MakeClip(clip, frames, 10));
    VideoPlayer* p = NewPlayer(clip);
    p->Play();
    Step();
    EXPECT_EQ(p->lastUpload().h, 64); // the first frame paints the black texture whole
    Play(0.1);
    ASSERT_TRUE(Shows(*p->texture(), BLUE, true));
    EXPECT_TRUE(Shows(*p->texture(), GREY, false));
    const auto& up = p->lastUpload();
    EXPECT_EQ(up.w, 64);
    EXPECT_GE(up.y, 24); // the top half is the upper rows of the texture; chroma may bleed a few rows
    EXPECT_EQ(up.y + up.h, 64);
    Play(0.1);
    EXPECT_EQ(p->framesShown(), 3);
    EXPECT_LE(p->lastUpload().w * p->lastUpload().h, 64 * 4); // an unchanged frame sends (almost) nothing
}

TEST_F(VideoPlayerTest, WidthsOffTheScalersBlockSizePlayAndLoop) {
    // The scaler writes in blocks of 16 pixels; these widths make it spill past a row's end.
    for (int width : {360, 90}) {
        const std::string path = dataDir.File(std::to_string(width) + "wide.mp4");
        ASSERT_TRUE(testsupport::MakeClip(path, testsupport::FlatFrames({RED, GREEN}), 10, width, 32));
        VideoPlayer* p = NewPlayer(path, true);
        p->Play();
        Play(0.45);
        ASSERT_TRUE(p->isPrepared()) << width;
        EXPECT_EQ(p->texture()->width(), width);
        EXPECT_TRUE(Shows(*p->texture(), RED)) << width; // 0.45 s of a 0.2 s clip: its first frame again
        p->Stop();
    }
}

TEST_F(VideoPlayerTest, ClipsThatDoNotDecodeFail) {
    const std::string junk = dataDir.File("junk.mp4");
    std::ofstream(junk) << "<html>not a video</html>";
    // A clip cut short: its index is missing, so nothing in it can be found.
    std::ifstream in(clip, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::string cut = dataDir.File("cut.mp4");
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 3);
    // Wider than any page of the game: refused from its header, before a frame is decoded.
    const std::string wide = dataDir.File("wide.mp4");
    ASSERT_TRUE(testsupport::MakeClip(wide, testsupport::FlatFrames({{9, 9, 9}}), 10, 1936, 16));
    VideoDecoder probe;
    EXPECT_FALSE(probe.Open(wide));
    EXPECT_NE(probe.error().find("larger than the game shows"), std::string::npos) << probe.error();
    for (const std::string& path : {junk, cut, wide, dataDir.File("missing.mp4")}) {
        VideoPlayer* p = NewPlayer(path);
        p->Play();
        Step();
        EXPECT_TRUE(p->failed()) << path;
        EXPECT_FALSE(p->isPrepared()) << path;
        EXPECT_FALSE(p->error().empty()) << path;
    }
}

} // namespace
