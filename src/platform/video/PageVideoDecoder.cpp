// The browser build's video decoder: the clip plays through the page's own <video> element (see
// Module.vorlixVideo in the page's pre-js), frame by frame at a fixed rate, since the element does not say
// the stream's. The page answers only on its main thread, so this decoder runs on another one (the video
// player's) and waits for each answer, giving up when interrupted.
#include <emscripten/emscripten.h>
#include <emscripten/threading.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/video/VideoDecoder.h"

// EM_ASM's JavaScript names the arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

namespace platform {

namespace {
constexpr double FPS = 25;            // frames taken per second of the clip
constexpr double OPEN_SECONDS = 10;   // the page may take this long to load a clip
constexpr double FRAME_SECONDS = 5;   // ... and this long to show one frame
} // namespace

struct VideoDecoder::State {
    int clip = 0;
    int width = 0, height = 0;
    double duration = 0;
    long next = 0; // the frame Next gives out
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() {
    Close();
}

void VideoDecoder::Interrupt() {
    m_interrupted = true;
}

// Asks `poll` until it answers non-zero; 0 when interrupted or out of time (m_error says which).
template <class Poll>
static int Await(const std::atomic<bool>& interrupted, double seconds, std::string& error, Poll poll) {
    const double until = emscripten_get_now() + seconds * 1000;
    for (;;) {
        if (int answer = poll()) return answer;
        if (interrupted) {
            error = "stopped";
            return 0;
        }
        if (emscripten_get_now() > until) {
            error = "the page did not answer in time";
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

static std::string PageError(int clip) {
    char text[256];
    MAIN_THREAD_EM_ASM({ stringToUTF8(Module.vorlixVideo.error($0), $1, $2); }, clip, text, int(sizeof text));
    return std::string("the browser cannot play it: ") + text;
}

bool VideoDecoder::Open(const std::string& pathOrUrl) {
    Close();
    m_error.clear();
    const std::string path = LocalPath(pathOrUrl);
    if (path.empty()) {
        m_error = "not a local file: " + pathOrUrl;
        return false;
    }
    if (emscripten_is_main_runtime_thread()) {
        m_error = "the page's video is decoded on a thread of its own, never the main one";
        return false;
    }
    const int clip = MAIN_THREAD_EM_ASM_INT({ return Module.vorlixVideo.open(UTF8ToString($0), $1); },
                                            path.c_str(), FPS);
    if (!clip) {
        m_error = "no such file: " + path;
        return false;
    }
    auto s = std::make_unique<State>();
    s->clip = clip;
    const int state = Await(m_interrupted, OPEN_SECONDS, m_error, [clip] {
        return MAIN_THREAD_EM_ASM_INT({ return Module.vorlixVideo.state($0); }, clip);
    });
    if (state == 1) {
        s->width = MAIN_THREAD_EM_ASM_INT({ return Module.vorlixVideo.info($0, 0); }, clip);
        s->height = MAIN_THREAD_EM_ASM_INT({ return Module.vorlixVideo.info($0, 1); }, clip);
        s->duration = MAIN_THREAD_EM_ASM_DOUBLE({ return Module.vorlixVideo.info($0, 2); }, clip);
        if (s->width <= 0 || s->height <= 0)
            m_error = "no video stream";
        else if (s->width > MAX_SIDE || s->height > MAX_SIDE)
            m_error = "frames larger than " + std::to_string(MAX_SIDE) + " pixels";
        else if (!(s->duration > 0) || !std::isfinite(s->duration))
            m_error = "no frames";
    } else if (state < 0) {
        m_error = PageError(clip);
    }
    m_s = std::move(s);
    if (m_error.empty()) return true;
    Close();
    return false;
}

void VideoDecoder::Close() {
    if (!m_s) return;
    MAIN_THREAD_EM_ASM({ Module.vorlixVideo.close($0); }, m_s->clip);
    m_s.reset();
}

bool VideoDecoder::isOpen() const {
    return m_s != nullptr;
}
int VideoDecoder::width() const {
    return m_s ? m_s->width : 0;
}
int VideoDecoder::height() const {
    return m_s ? m_s->height : 0;
}
double VideoDecoder::frameRate() const {
    return m_s ? FPS : 0;
}

VideoDecoder::Result VideoDecoder::Next(uint8_t* rgba, double& seconds) {
    if (!m_s) return Result::Error;
    State& s = *m_s;
    if (s.next > 0 && (double(s.next) + 0.5) / FPS >= s.duration) return Result::End;
    const int clip = s.clip;
    const long n = s.next;
    const int taken = Await(m_interrupted, FRAME_SECONDS, m_error, [clip, n, rgba] {
        return MAIN_THREAD_EM_ASM_INT({ return Module.vorlixVideo.take($0, $1, $2); }, clip, double(n), rgba);
    });
    if (taken < 0) m_error = PageError(clip);
    if (taken != 1) return Result::Error;
    seconds = double(n) / FPS;
    ++s.next;
    return Result::Frame;
}

bool VideoDecoder::Rewind() {
    if (!m_s) return false;
    m_s->next = 0;
    return true;
}

} // namespace platform
