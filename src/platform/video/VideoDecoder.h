// Reads the video stream of a local clip frame by frame into RGBA8 pixels (desktop: libavformat, libavcodec,
// libswscale; browser: the page's <video> element). Audio and every other stream are ignored. Only local
// files are opened: a network or device address is refused, so a downloaded name can never make the
// decoder reach elsewhere.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class VideoDecoder {
public:
    enum class Result { Frame, End, Error };
    // No page of the game shows more than its own size (1080 × 1920): a larger clip is refused from its
    // header, so a damaged or hostile file cannot make us allocate gigabytes.
    static constexpr int MAX_SIDE = 1920;

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // A path or a file:// address. False (with error() saying why) when it is not a decodable clip.
    bool Open(const std::string& pathOrUrl);
    void Close();
    bool isOpen() const;
    const std::string& error() const { return m_error; }

    int width() const;
    int height() const;
    double frameRate() const; // frames per second of the stream (25 when the file does not say)

    // Decodes the next frame into `rgba` (width × height × 4 bytes, top row first, plus one spare row that
    // the scaler may spill into when the width is not a multiple of 16) and its presentation
    // time in seconds from the start of the clip. Allocates nothing once the first frame is out.
    Result Next(uint8_t* rgba, double& seconds);
    // Back to the first frame (for looping); false when the stream cannot seek.
    bool Rewind();
    // From another thread: a wait inside Open or Next gives up at once (the browser's decoder waits on
    // the page, which cannot answer while its thread is joining this one).
    void Interrupt();

    // Path of a file:// address (percent escapes decoded), or the text unchanged when it is a plain path;
    // empty for any other scheme.
    static std::string LocalPath(const std::string& pathOrUrl);

private:
    struct State;
    std::unique_ptr<State> m_s;
    std::string m_error;
    std::atomic<bool> m_interrupted{false};
};

} // namespace platform
