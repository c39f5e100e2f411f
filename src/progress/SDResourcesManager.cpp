/*
 * Fits the saved record to the skin catalogue and applies a pipe skin to the effect and pipe
 * materials. CheckFreeSkins clamps the record to the catalogue sizes before it grants the skins
 * costing less than one coin. UpdateSkin sets colours and textures, while
 * ChangeEffectsBackToDefault resets just the dust and trail colours to the first skin's.
 */
#include "progress/SDResourcesManager.h"

#include "progress/UserStorage.h"

namespace Snake {

using namespace platform;

void SDResourcesManager::CheckFreeSkins() {
    Zuv::SaveData& data = Zuv::UserStorage::Data();
    // A record from outside may name skins this catalogue lacks: those fall back to the first.
    auto count = [](size_t n) { return n ? static_cast<int32_t>(n) : -1; };
    data.ClampForRun(count(m_skinsCondition.size()), count(m_pipeSkins.size()));
    std::vector<int32_t> free;
    for (size_t i = 0; i < m_skinsCondition.size(); ++i)
        if (m_skinsCondition[i].Coins < 1) free.push_back(static_cast<int32_t>(i));
    data.GrantSkins(free);
}

int SDResourcesManager::UpdateSkin(int skin) {
    if (skin < 0 || m_pipeSkins.empty()) return 0;
    // An index past the end wraps round: with 5 skins, 7 picks skin 2.
    const PipeSkin& ps = m_pipeSkins[static_cast<size_t>(skin) % m_pipeSkins.size()];
    if (m_dustEffectMat) m_dustEffectMat->SetColor("_Color", ps.m_trailColor);
    if (m_trailEffectMat) m_trailEffectMat->SetColor("_Color", ps.m_trailColor);
    if (m_pipe01Mat) m_pipe01Mat->SetMainTexture(ps.m_pipeTexture);
    if (m_pipe02Mat) m_pipe02Mat->SetMainTexture(ps.m_pipeTexture);
    return ps.m_colorPartenIndex;
}

void SDResourcesManager::ChangeEffectsBackToDefault() {
    if (m_pipeSkins.empty()) return;
    if (m_dustEffectMat) m_dustEffectMat->SetColor("_Color", m_pipeSkins[0].m_trailColor);
    if (m_trailEffectMat) m_trailEffectMat->SetColor("_Color", m_pipeSkins[0].m_trailColor);
}

} // namespace Snake
