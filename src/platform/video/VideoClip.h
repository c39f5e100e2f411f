// A clip packaged with the game: a video file under the assets folder, played by a VideoPlayer.
#pragma once
#include <memory>
#include <string>

namespace platform {

struct VideoClip {
    std::string path; // a path or a file:// address
};

using VideoClipPtr = std::shared_ptr<VideoClip>;

} // namespace platform
