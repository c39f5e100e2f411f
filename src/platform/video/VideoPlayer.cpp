#include "platform/video/VideoPlayer.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/video/VideoDecoder.h"

namespace platform {

namespace {
constexpr double EARLY = 1e-4; // a frame due within this is shown now (float clocks drift)
} // namespace

VideoPlayer::~VideoPlayer() {
    Stop();
}

void VideoPlayer::Prepare() {
    if (m_started) return;
    m_started = true;
    m_prepared = m_ended = m_failed = false;
    m_error.clear();
    m_clock = 0;
    m_shown = m_skipped = 0;
    m_head = m_count = 0;
    m_stop = false;
    m_decoderEnded = m_decoderFailed = m_opened = false;
    m_looping = isLooping;
    m_thread = std::thread(&VideoPlayer::DecodeLoop, this, url);
}

void VideoPlayer::Play() {
    Prepare();
    m_wantPlay = true;
    m_paused = false;
}

void VideoPlayer::Pause() {
    if (m_wantPlay) m_paused = true;
}

void VideoPlayer::Stop() {
    if (m_thread.joinable()) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
            if (m_decoder) m_decoder->Interrupt();
        }
        m_changed.notify_all();
        m_thread.join();
    }
    m_started = m_prepared = m_wantPlay = m_paused = false;
}

void VideoPlayer::DecodeLoop(std::string path) {
    VideoDecoder decoder;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_stop) return;
        m_decoder = &decoder;
    }
    struct Forget {
        VideoPlayer& p;
        ~Forget() {
            std::lock_guard<std::mutex> guard(p.m_lock);
            p.m_decoder = nullptr;
        }
    } forget{*this};
    auto fail = [&](const std::string& why) {
        m_decoderError = why;
        m_decoderFailed = true;
        m_changed.notify_all();
    };
    if (!decoder.Open(path)) return fail(decoder.error());
    m_width = decoder.width();
    m_height = decoder.height();
    m_fps = decoder.frameRate();
    // libswscale writes whole SIMD blocks: a row may spill a few pixels past the width, so the buffers
    // carry one spare row.
    const size_t bytes = static_cast<size_t>(m_width) * static_cast<size_t>(m_height + 1) * 4 + 64;
    for (Slot& s : m_slots)
        s.rgba.assign(bytes, 0);
    m_opened = true;

    const double frameTime = 1.0 / m_fps;
    double loopOffset = 0, lastTime = -1;
    long decodedThisLoop = 0;
    for (;;) {
        int tail;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            m_changed.wait(guard, [&] { return m_stop || m_count < SLOTS; });
            if (m_stop) return;
            tail = (m_head + m_count) % SLOTS;
        }
        // The tail slot is ours until it is counted in: the frame loop only reads queued slots.
        double t = 0;
        VideoDecoder::Result r = decoder.Next(m_slots[tail].rgba.data(), t);
        if (r == VideoDecoder::Result::Frame) {
            // Timestamps that go backwards (damaged files) still move the clock forward.
            t = std::max(t, lastTime + frameTime * 0.5);
            lastTime = t;
            ++decodedThisLoop;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_slots[tail].time = t + loopOffset;
                ++m_count;
            }
            m_changed.notify_all();
            continue;
        }
        if (decodedThisLoop == 0) {
            // Nothing at all in the clip (or a failed rewind): stop there.
            if (loopOffset == 0)
                return fail(r == VideoDecoder::Result::Error ? decoder.error() : "no frames");
            m_endTime = loopOffset;
            m_decoderEnded = true;
            m_changed.notify_all();
            return;
        }
        if (r == VideoDecoder::Result::Error && loopOffset == 0 && decodedThisLoop < 2)
            return fail(decoder.error());
        // The end of the clip (a damaged tail counts as the end).
        if (!m_looping || !decoder.Rewind()) {
            m_endTime = loopOffset + lastTime + frameTime; // the last frame stays its own time on screen
            m_decoderEnded = true;
            m_changed.notify_all();
            return;
        }
        loopOffset += lastTime + frameTime;
        lastTime = -1;
        decodedThisLoop = 0;
    }
}

void VideoPlayer::PopFront() {
    m_head = (m_head + 1) % SLOTS;
    --m_count;
}

void VideoPlayer::Update() {
    if (!m_started || m_failed) return;
    m_looping = isLooping;
    if (!m_prepared && waitForFrames) {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [&] { return m_count > 0 || m_decoderEnded || m_decoderFailed; });
    }
    if (m_decoderFailed) {
        m_failed = true;
        m_error = m_decoderError;
        Log::Warning(Str("Video: ", m_error));
        if (m_thread.joinable()) m_thread.join();
        return;
    }
    if (!m_prepared) {
        if (!m_opened) return;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_count == 0) return;
        }
        // The one allocation of a playback: the texture, sized by the first frame.
        if (!m_texture || m_texture->width() != m_width || m_texture->height() != m_height) {
            m_texture = std::make_shared<Texture>(m_width, m_height, Color::Black());
            m_texture->wrapMode = WrapMode::Clamp;
            m_texture->name = "video";
        }
        m_prepared = true;
        TakeNewFrames(); // the first frame shows as soon as the clip is prepared
        if (!m_wantPlay) return;
    }
    if (!isPlaying()) return;
    m_clock += Time().deltaTime;
    TakeNewFrames();
}

void VideoPlayer::TakeNewFrames() {
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        // Count the queued frames that are due; all but the latest of them are skipped unseen.
        int due = 0;
        while (due < m_count && m_slots[(m_head + due) % SLOTS].time <= m_clock + EARLY)
            ++due;
        if (due > 0) {
            for (int i = 0; i < due - 1; ++i)
                PopFront();
            m_skipped += due - 1;
            const Slot& slot = m_slots[m_head];
            guard.unlock(); // the decoder never writes a queued slot
            ShowSlot(slot);
            guard.lock();
            PopFront();
            m_changed.notify_all();
        }
        if (!waitForFrames) break;
        // Waiting: go on until a frame not yet due is queued, so the one shown is the latest due.
        if (m_count > 0 || m_decoderEnded || m_decoderFailed || m_stop) break;
        m_changed.wait(guard, [&] { return m_count > 0 || m_decoderEnded || m_decoderFailed; });
    }
    if (m_count == 0 && m_decoderEnded && m_clock + EARLY >= m_endTime) m_ended = true;
}

void VideoPlayer::ShowSlot(const Slot& slot) {
    // Rows arrive top first; the texture keeps row 0 at the bottom. Only the changed span goes up.
    const int w = m_width, h = m_height;
    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    uint8_t* dst = m_texture->data();
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    for (int row = 0; row < h; ++row) {
        const uint8_t* src = slot.rgba.data() + static_cast<size_t>(row) * rowBytes;
        const int y = h - 1 - row;
        uint8_t* out = dst + static_cast<size_t>(y) * rowBytes;
        if (std::memcmp(src, out, rowBytes) == 0) continue;
        int first = 0, last = w - 1;
        while (std::memcmp(src + first * 4, out + first * 4, 4) == 0)
            ++first;
        while (std::memcmp(src + last * 4, out + last * 4, 4) == 0)
            --last;
        std::memcpy(out + first * 4, src + first * 4, static_cast<size_t>(last - first + 1) * 4);
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    ++m_shown;
    if (x1 < 0) {
        m_lastUpload = {};
        return;
    }
    m_lastUpload = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    m_texture->MarkDirty(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

} // namespace platform
