/*
 * Turns the video stream of a local file into RGBA frames, pulled one at a time by the caller.
 * Open builds demuxer, codec and scaler in a local State and moves it into m_s only once all of it
 * has succeeded, so a failed Open leaves the decoder closed with m_error set. Next feeds packets
 * to the codec until one frame comes out, and Rewind takes the same chain back to the start. State
 * carries the position between these calls and has no lock, so they must not overlap.
 */
#include "platform/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace platform {

namespace {
// Either side alone can refuse a clip: 1920x1920 passes, 1921x10 does not. Zero and negative sizes
// pass, so Open tests for them separately.
bool TooLarge(int w, int h) {
    return w > VideoDecoder::MAX_SIDE || h > VideoDecoder::MAX_SIDE;
}

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}
} // namespace

struct VideoDecoder::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* sws = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    double timeBase = 0;  // seconds per stream tick
    int64_t startPts = 0; // stream start, subtracted so the first frame is near 0
    double fps = 25;
    int64_t decoded = 0;   // frames since the last rewind, for streams without timestamps
    bool draining = false; // the file ended; the codec is giving out what it still holds

    // Open can give up with some of these still null; the FFmpeg free functions accept that, so
    // each early return cleans up through here.
    ~State() {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

// Does nothing here, so a thread joining the decoder waits until the running Open or Next returns.
void VideoDecoder::Interrupt() {}

bool VideoDecoder::isOpen() const {
    return m_s != nullptr;
}
int VideoDecoder::width() const {
    return m_s ? m_s->codec->width : 0;
}
int VideoDecoder::height() const {
    return m_s ? m_s->codec->height : 0;
}
double VideoDecoder::frameRate() const {
    return m_s ? m_s->fps : 0;
}

void VideoDecoder::Close() {
    m_s.reset();
}

bool VideoDecoder::Open(const std::string& pathOrUrl) {
    Close();
    m_error.clear();
    const std::string path = LocalPath(pathOrUrl);
    if (path.empty()) {
        m_error = "not a local file: " + pathOrUrl;
        return false;
    }
    av_log_set_level(AV_LOG_QUIET);
    auto s = std::make_unique<State>();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0); // nested references stay local too
    // The "file:" prefix keeps a name with a colon from being read as another protocol.
    int rc = avformat_open_input(&s->format, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        m_error = "cannot open " + path + ": " + AvError(rc);
        return false;
    }
    // This comes before avformat_find_stream_info, which may decode frames and so allocate at the
    // size the header claims. It covers each video stream, since the one to play is not chosen
    // yet.
    for (unsigned i = 0; i < s->format->nb_streams; ++i) {
        const AVCodecParameters* par = s->format->streams[i]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && TooLarge(par->width, par->height)) {
            m_error = "the clip is larger than the game shows (" + std::to_string(par->width) + "x" +
                      std::to_string(par->height) + ", at most " + std::to_string(MAX_SIDE) +
                      " a side): " + path;
            return false;
        }
    }
    if ((rc = avformat_find_stream_info(s->format, nullptr)) < 0) {
        m_error = "no stream information in " + path + ": " + AvError(rc);
        return false;
    }
    const AVCodec* codec = nullptr;
    s->stream = av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (s->stream < 0 || !codec) {
        m_error = "no video stream in " + path;
        return false;
    }
    AVStream* st = s->format->streams[s->stream];
    for (unsigned i = 0; i < s->format->nb_streams; ++i)
        if (static_cast<int>(i) != s->stream) s->format->streams[i]->discard = AVDISCARD_ALL; // no audio
    s->codec = avcodec_alloc_context3(codec);
    if (!s->codec || avcodec_parameters_to_context(s->codec, st->codecpar) < 0) {
        m_error = "cannot set up the decoder for " + path;
        return false;
    }
    s->codec->thread_count = 1; // already on the player's own thread
    if ((rc = avcodec_open2(s->codec, codec, nullptr)) < 0) {
        m_error = "cannot open the decoder for " + path + ": " + AvError(rc);
        return false;
    }
    const int w = s->codec->width, h = s->codec->height;
    // Checked again because probing or opening the codec may have filled in a size the header
    // lacked. The scaler also needs a known pixel format.
    if (w <= 0 || h <= 0 || TooLarge(w, h) || s->codec->pix_fmt == AV_PIX_FMT_NONE) {
        m_error = "unusable frame size in " + path;
        return false;
    }
    // Source and target sizes are equal, so this only converts the pixel format. The context is
    // tied to this size and format.
    s->sws = sws_getContext(w, h, s->codec->pix_fmt, w, h, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr,
                            nullptr);
    s->packet = av_packet_alloc();
    s->frame = av_frame_alloc();
    if (!s->sws || !s->packet || !s->frame) {
        m_error = "out of memory opening " + path;
        return false;
    }
    s->timeBase = av_q2d(st->time_base);
    s->startPts = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
    AVRational rate = av_guess_frame_rate(s->format, st, nullptr);
    if (rate.num > 0 && rate.den > 0) s->fps = av_q2d(rate);
    // The player divides by this rate to get its frame time, so a missing or absurd one becomes
    // 25.
    if (!(s->fps > 0.5 && s->fps < 1000)) s->fps = 25;
    m_s = std::move(s);
    return true;
}

VideoDecoder::Result VideoDecoder::Next(uint8_t* rgba, double& seconds) {
    if (!m_s) return Result::Error;
    State& s = *m_s;
    for (;;) {
        // One packet may give no frame or several, so whatever the codec already holds is taken
        // out before it is fed again.
        int rc = avcodec_receive_frame(s.codec, s.frame);
        if (rc == 0) {
            // The scaler and the caller's buffer were both sized from the codec's dimensions, so a
            // frame of another size would not fit them.
            if (s.frame->width != s.codec->width || s.frame->height != s.codec->height) {
                av_frame_unref(s.frame);
                m_error = "the frame size changed inside the clip";
                return Result::Error;
            }
            uint8_t* dst[4] = {rgba, nullptr, nullptr, nullptr};
            int stride[4] = {s.codec->width * 4, 0, 0, 0};
            sws_scale(s.sws, s.frame->data, s.frame->linesize, 0, s.codec->height, dst, stride);
            const int64_t pts = s.frame->best_effort_timestamp;
            // With a time base of 1/1000 and a start of 200, a timestamp of 700 gives 0.5 seconds.
            // Without timestamps the count decides: at 25 fps, the frame decoded after 50 others
            // is at 2 seconds.
            seconds = pts == AV_NOPTS_VALUE ? static_cast<double>(s.decoded) / s.fps
                                            : static_cast<double>(pts - s.startPts) * s.timeBase;
            ++s.decoded;
            av_frame_unref(s.frame);
            return Result::Frame;
        }
        if (rc == AVERROR_EOF) return Result::End;
        if (rc != AVERROR(EAGAIN)) {
            m_error = "decoding failed: " + AvError(rc);
            return Result::Error;
        }
        if (s.draining) return Result::End;
        // The codec wants more input: the next packet of our stream, or the end of the file.
        for (;;) {
            rc = av_read_frame(s.format, s.packet);
            if (rc < 0) {
                // A failed read counts as the end of the file too. The null packet makes the codec
                // release the frames it held back for reordering, which the outer loop then
                // collects one per call.
                s.draining = true;
                avcodec_send_packet(s.codec, nullptr);
                break;
            }
            if (s.packet->stream_index == s.stream) {
                rc = avcodec_send_packet(s.codec, s.packet);
                // The codec keeps its own reference to the data, so ours is dropped whether or not
                // the send worked.
                av_packet_unref(s.packet);
                if (rc < 0 && rc != AVERROR(EAGAIN)) {
                    m_error = "bad packet: " + AvError(rc);
                    return Result::Error;
                }
                break;
            }
            av_packet_unref(s.packet);
        }
    }
}

bool VideoDecoder::Rewind() {
    if (!m_s) return false;
    State& s = *m_s;
    // The seek goes first, so a failure leaves the codec and counters as they were. The flush then
    // discards frames from the old position and ends the drained state, in which the codec would
    // refuse new packets.
    if (av_seek_frame(s.format, s.stream, s.startPts, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(s.codec);
    s.decoded = 0;
    s.draining = false;
    return true;
}

} // namespace platform
