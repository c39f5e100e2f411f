// Downloads an image into a texture, caching its bytes in the cache folder as "<fileName>.png" and
// reading the cached file instead of the network when it is there.
// Not reached by the game's flow (see docs/unreached.md); it would serve cross-promotion or news pages
// that show downloaded pictures.
#pragma once
#include <string>

#include "platform/render/Texture.h"
#include "services/ZuvDownloadBase.h"

namespace Zuv {

class ZuvDownloadImage : public ZuvDownloadBase {
public:
    static constexpr size_t MAX_BYTES = 8 * 1024 * 1024;

    platform::TexturePtr m_texture;

    // `cache` has no effect: the file cache is always used.
    platform::Routine DownLoad(std::string sURL, std::string fileName, bool cache);

private:
    platform::Routine DownloadImg(std::string sURL, std::string fileName, bool cache);
};

} // namespace Zuv
