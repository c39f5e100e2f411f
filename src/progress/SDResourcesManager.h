// The skin resources of the game scene: snake skin conditions and pipe skins, applied to the shared
// pipe and trail materials.
#pragma once
#include <vector>

#include "progress/PipeSkin.h"
#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "progress/SkinCondition.h"

namespace Snake {

class SDResourcesManager : public platform::Component {
public:
    // Every skin that costs nothing is owned; the skin in use stays as it was.
    void CheckFreeSkins();
    // Applies pipe skin `skin` (wrapping around) and returns its colour-pattern index; < 0 changes nothing.
    int UpdateSkin(int skin);
    void ChangeEffectsBackToDefault();

    std::vector<Zuv::SkinCondition> m_skinsCondition;
    platform::MaterialPtr m_dustEffectMat;
    platform::MaterialPtr m_trailEffectMat;
    platform::MaterialPtr m_pipe01Mat, m_pipe02Mat;
    std::vector<PipeSkin> m_pipeSkins;
};

} // namespace Snake
