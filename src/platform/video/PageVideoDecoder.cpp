// The browser build's video decoder. Clips are not decoded in the page yet: every Open fails with a
// reason, so the video player reports failed() and the cross-promotion page shows no video.
#include "platform/video/VideoDecoder.h"

namespace platform {

struct VideoDecoder::State {};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::string&) {
    m_error = "video clips do not play in the browser build";
    return false;
}
void VideoDecoder::Close() {}
bool VideoDecoder::isOpen() const {
    return false;
}
int VideoDecoder::width() const {
    return 0;
}
int VideoDecoder::height() const {
    return 0;
}
double VideoDecoder::frameRate() const {
    return 25;
}
VideoDecoder::Result VideoDecoder::Next(uint8_t*, double&) {
    return Result::Error;
}
bool VideoDecoder::Rewind() {
    return false;
}
std::string VideoDecoder::LocalPath(const std::string& pathOrUrl) {
    if (pathOrUrl.rfind("file://", 0) == 0) return pathOrUrl.substr(7);
    return pathOrUrl.find("://") == std::string::npos ? pathOrUrl : std::string();
}

} // namespace platform
