// Plays a local clip into a texture on the game clock: a decoder thread works a few frames ahead, and
// each frame the player shows the latest frame whose time has come, uploading only the pixels that
// changed. Prepared once the first frame is decoded; loops, pauses and resumes; never plays sound.
// Once playing it allocates nothing per frame, and the frame loop never waits for the decoder
// (unless `waitForFrames` asks it to, for repeatable captures and tests).
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Texture.h"

namespace platform {

class VideoDecoder;

class VideoPlayer : public Component {
public:
    // What the player uploaded for the last shown frame, for tests and measurements.
    struct UploadInfo {
        int x = 0, y = 0, w = 0, h = 0; // changed rectangle in texture pixels (w == 0: no change)
    };

    ~VideoPlayer() override;

    std::string url; // a path or a file:// address
    bool isLooping = false;
    bool waitForFrames = false; // the frame waits for a late decoder instead of showing an older frame

    // Opens the clip on the decoder thread; isPrepared() turns true once its first frame is decoded.
    void Prepare();
    bool isPrepared() const { return m_prepared; }
    // Starts (preparing first when needed) or resumes playback.
    void Play();
    void Pause();
    // Ends playback and the decoder thread; the next Play or Prepare starts from the first frame.
    void Stop();
    // Playing: started, not paused, and (when not looping) not past the last frame.
    bool isPlaying() const { return m_wantPlay && !m_paused && !m_ended; }
    bool isPaused() const { return m_paused; }
    // The clip could not be opened or decoded; error() says why.
    bool failed() const { return m_failed; }
    const std::string& error() const { return m_error; }

    // The frames, once prepared (null before). Row 0 at the bottom, as every texture.
    const TexturePtr& texture() const { return m_texture; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    double frameRate() const { return m_fps; }
    double time() const { return m_clock; }          // seconds of playback since the start, loops included
    long framesShown() const { return m_shown; }     // frames put into the texture
    long framesSkipped() const { return m_skipped; } // frames whose time passed before they were shown
    const UploadInfo& lastUpload() const { return m_lastUpload; }
    // Frames decoded ahead and not yet shown (for measurements).
    int queuedFrames() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_count;
    }

    void Update() override;
    void OnDestroy() override { Stop(); }

private:
    static constexpr int SLOTS = 4; // decoded frames kept ahead of the clock

    struct Slot {
        std::vector<uint8_t> rgba; // top row first
        double time = 0;           // on the playback clock, loops included
    };

    void DecodeLoop(std::string path);
    void TakeNewFrames();
    void ShowSlot(const Slot& slot);
    void PopFront(); // under m_lock

    TexturePtr m_texture;
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    Slot m_slots[SLOTS];
    int m_head = 0, m_count = 0; // queued slots, oldest at m_head (under m_lock)
    bool m_stop = false;         // under m_lock
    VideoDecoder* m_decoder = nullptr; // the decoder thread's, while it runs (under m_lock)
    std::atomic<bool> m_looping{false};
    std::atomic<bool> m_decoderEnded{false}; // no further frames will come
    std::atomic<bool> m_decoderFailed{false};
    std::atomic<double> m_endTime{0};  // playback clock at which the clip is over (set before m_decoderEnded)
    std::atomic<bool> m_opened{false}; // size and rate are known (m_width, m_height, m_fps written)
    std::string m_decoderError;        // written before m_decoderFailed is set

    bool m_started = false; // the decoder thread runs or ran
    bool m_prepared = false;
    bool m_wantPlay = false;
    bool m_paused = false;
    bool m_ended = false;
    bool m_failed = false;
    std::string m_error;
    int m_width = 0, m_height = 0;
    double m_fps = 0;
    double m_clock = 0;
    long m_shown = 0, m_skipped = 0;
    UploadInfo m_lastUpload;
};

} // namespace platform
