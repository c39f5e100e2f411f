/*
 * Builds test clips by writing raw RGB frames to a temporary file beside the target and having
 * ffmpeg encode it, and compares decoded pixels with the expected colours within a tolerance.
 */
#include "support/TestClips.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace testsupport {

bool MakeClip(const std::string& path, const std::vector<ClipFrame>& frames, int fps, int width, int height) {
    const std::string raw = path + ".rgb";
    {
        // The inner scope closes the stream, so all the pixels are flushed before ffmpeg opens the
        // file.
        std::ofstream out(raw, std::ios::binary);
        std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
        for (const ClipFrame& f : frames)
            for (int y = 0; y < height; ++y) {
                const Rgb c = y < height / 2 ? f.top : f.bottom;
                for (int x = 0; x < width; ++x) {
                    row[x * 3] = c.r;
                    row[x * 3 + 1] = c.g;
                    row[x * 3 + 2] = c.b;
                }
                out.write(reinterpret_cast<const char*>(row.data()),
                          static_cast<std::streamsize>(row.size()));
            }
        if (!out) return false;
    }
    char cmd[2048];
    std::snprintf(cmd, sizeof cmd,
                  "ffmpeg -nostdin -hide_banner -loglevel error -y -f rawvideo -pix_fmt rgb24 -s %dx%d -r %d "
                  "-i '%s' -c:v libx264 -preset ultrafast -g 1 -pix_fmt yuv420p '%s'",
                  width, height, fps, raw.c_str(), path.c_str());
    // The shell returns non-zero both when ffmpeg is not found and when it fails; the raw file is
    // removed either way.
    const int rc = std::system(cmd);
    std::remove(raw.c_str());
    return rc == 0;
}

std::vector<ClipFrame> FlatFrames(const std::vector<Rgb>& colours) {
    std::vector<ClipFrame> frames;
    for (Rgb c : colours)
        frames.push_back({c, c});
    return frames;
}

// The tolerance applies to each channel separately: with 12, a red of 200 accepts 188 to 212.
bool Near(Rgb want, uint8_t r, uint8_t g, uint8_t b, int tolerance) {
    return std::abs(want.r - r) <= tolerance && std::abs(want.g - g) <= tolerance &&
           std::abs(want.b - b) <= tolerance;
}

} // namespace testsupport
