// Short MP4 clips made by the ffmpeg command line for the video tests: each frame is two flat colours
// (top and bottom half), so a decoded frame can be checked pixel by pixel and a frame that changes only
// one half shows what the player uploads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct Rgb {
    uint8_t r, g, b;
};

struct ClipFrame {
    Rgb top, bottom;
};

// Encodes the frames at `fps` into `path` (H.264 in MP4, every frame a key frame); false when ffmpeg is
// missing or fails. Width and height must be multiples of 16 so the halves stay clean after chroma
// subsampling.
bool MakeClip(const std::string& path, const std::vector<ClipFrame>& frames, int fps = 10, int width = 64,
              int height = 64);

// One flat colour per frame.
std::vector<ClipFrame> FlatFrames(const std::vector<Rgb>& colours);

// Colour distance allowed after the encoder's colour conversion.
inline constexpr int CLIP_TOLERANCE = 12;
bool Near(Rgb want, uint8_t r, uint8_t g, uint8_t b, int tolerance = CLIP_TOLERANCE);

} // namespace testsupport
