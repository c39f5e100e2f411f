// One pipe (vortex) skin: the tube's texture, the trail colour and which colour-pattern set fits it.
#pragma once
#include <string>

#include "platform/render/Texture.h"

namespace Snake {

struct PipeSkin {
    std::string m_name;
    int m_colorPartenIndex = 0;  // 0: light patterns, otherwise the dark set
    platform::TexturePtr m_icon; // shown in the skins screen
    platform::Color m_trailColor{1, 1, 1, 1};
    platform::TexturePtr m_pipeTexture;
};

} // namespace Snake
