// Replays through the window: a session recorded headless plays back in the window to the same JSON
// lines, and `--screenshot-at lose-panel` captures the lost panel with its "% COMPLETED" label drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/render/Texture.h"
#include "platform/storage/Files.h"
#include "support/SceneFixture.h"

using namespace platform;

namespace {
// Runs the game with `args`; its stdout, and the exit status in `rc`.
std::string RunGame(const std::string& args, int& rc) {
    std::string out;
    // Mesa's driver leaks at exit; the sanitizer build would report it and fail the game's exit status.
    const std::string cmd = "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" " + std::string(VORLIX_BINARY_PATH) +
                            " " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        rc = -1;
        return out;
    }
    char buf[512];
    while (fgets(buf, sizeof buf, p))
        out += buf;
    const int status = pclose(p);
    rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

float Luma(Color c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}
} // namespace

TEST(ReplayWindow, HeadlessRecordingPlaysBackInTheWindowAndCapturesTheLostPanel) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    testsupport::TempDir dir;
    int rc = 0;
    const std::string replay = dir.File("bad.rpl");
    const std::string recorded = RunGame("--headless --autoplay=bad --runs 1 --seed 4 --data-dir " +
                                             dir.File("d") + " --record " + replay,
                                         rc);
    ASSERT_EQ(rc, 0);
    ASSERT_NE(recorded.find("\"result\":\"lost\""), std::string::npos) << recorded;

    const std::string shot = dir.File("shot.png");
    const std::string played =
        RunGame("--replay " + replay + " --mute --screenshot " + shot + " --screenshot-at lose-panel", rc);
    if (rc == 1 && played.empty()) GTEST_SKIP() << "no OpenGL window here";
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(played, recorded);

    auto bytes = Files::ReadAllBytes(dir.File("shot-lose-panel.png"));
    ASSERT_TRUE(bytes);
    auto t = Texture::FromImage(*bytes);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->width(), 540);
    ASSERT_EQ(t->height(), 960);
    // The completion label sits on the panel's card (centre 520 px from the bottom, 430 x 75): its white
    // glyphs cover part of the box, over the card's dark face.
    int bright = 0, dark = 0, total = 0;
    for (int y = 485; y < 555; ++y)
        for (int x = 60; x < 480; ++x, ++total) {
            const float l = Luma(t->GetPixel(x, y));
            bright += l > 0.85f;
            dark += l < 0.3f;
        }
    EXPECT_GT(bright, total / 20) << "no glyphs in the label's box";
    EXPECT_GT(dark, total / 4) << "no card behind the label";
}
