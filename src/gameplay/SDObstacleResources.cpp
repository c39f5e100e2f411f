/*
 * Answers the generator's questions from the prototype components, without placing a ring in the
 * track. SetTemplates fills two lists in step, the recipes and their prototypes, so one position
 * names the same ring in both. Index -1 stands for the finish ring in the two lookups by index.
 * The difficulty queries either filter the rings into a list or leave a weighted draw to
 * Randomizer.
 */
#include "gameplay/SDObstacleResources.h"

#include "gameplay/Randomizer.h"
#include "gameplay/SDObstacle.h"
#include "platform/core/GameObject.h"
#include "platform/math/Random.h"

namespace Snake {

// The prototypes are taken from the stored members because the parameters have been moved from by
// then. Pointers handed out by GetPrefabByIndex point into these members, so don't keep them
// across another call.
void SDObstacleResources::SetTemplates(platform::Prefab finish, std::vector<platform::Prefab> obstacles) {
    m_finishPrefab = std::move(finish);
    m_prefabs = std::move(obstacles);
    m_finishObstacle = m_finishPrefab.valid() ? m_finishPrefab.PrototypeComponent<SDObstacle>() : nullptr;
    m_obstacles.clear();
    // An invalid recipe still gets a null entry. Skipping it would shift the later rings, and
    // GetObjByName, which finds a position in m_prefabs and reads it in m_obstacles, would return
    // the wrong one.
    for (auto& p : m_prefabs) m_obstacles.emplace_back(p.valid() ? p.PrototypeComponent<SDObstacle>() : nullptr);
}

const platform::Prefab* SDObstacleResources::GetPrefabByIndex(int index) const {
    if (index == -1) return m_finishPrefab.valid() ? &m_finishPrefab : nullptr;
    if (index < 0 || index >= static_cast<int>(m_prefabs.size())) return nullptr;
    return m_prefabs[static_cast<size_t>(index)].valid() ? &m_prefabs[static_cast<size_t>(index)] : nullptr;
}

void SDObstacleResources::GetList(float diff, std::vector<SDObstacle*>& out) const {
    out.clear();
    for (const auto& ref : m_obstacles) {
        SDObstacle* o = ref.get();
        // The 0.05 lets a ring in slightly early: one of difficulty 3 is already listed at 2.96. A
        // ring whose weight at this difficulty is below 1 is left out, as are null entries.
        if (o && diff + 0.05f >= o->GetDiff() && o->GetWeight(diff) >= 1) out.push_back(o);
    }
}

std::vector<SDObstacle*> SDObstacleResources::GetList(float diff) const {
    std::vector<SDObstacle*> out;
    out.reserve(m_obstacles.size());
    GetList(diff, out);
    return out;
}

// The draw yields a position in the filtered list, which differs from the catalogue position as
// soon as a ring was left out, hence the step through m_index. The list must hold no nulls, as
// GetList ensures.
int SDObstacleResources::GetRandomObjIndex(const std::vector<SDObstacle*>& list, float diff) const {
    int i = Randomizer::GetWeightedIndex(list, diff);
    return i < 0 ? -1 : list[static_cast<size_t>(i)]->m_index;
}

// Drawn over the whole catalogue, so the position is already the ring's index.
int SDObstacleResources::GetRandomObjIndex(float diff) const { return Randomizer::GetWeightedIndex(m_obstacles, diff); }

SDObstacle* SDObstacleResources::GetRandomObj(float diff) const { return GetObjByIndex(GetRandomObjIndex(diff)); }

// Ignores difficulty and weight, and can return null when the drawn entry has no prototype.
SDObstacle* SDObstacleResources::GetRandomObj() const {
    if (m_obstacles.empty()) return nullptr;
    return m_obstacles[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(m_obstacles.size())))].get();
}

SDObstacle* SDObstacleResources::GetObjByIndex(int index) const {
    if (index == -1) return m_finishObstacle.get();
    if (index < 0 || index >= static_cast<int>(m_obstacles.size())) return nullptr;
    return m_obstacles[static_cast<size_t>(index)].get();
}

SDObstacle* SDObstacleResources::GetObjByName(std::string_view oName) const {
    // Prototypes carry a " (Prototype)" suffix; the template's name is its recipe's.
    if (m_finishObstacle && m_finishPrefab.name() == oName) return m_finishObstacle.get();
    for (size_t i = 0; i < m_prefabs.size(); ++i)
        if (m_prefabs[i].name() == oName) return m_obstacles[i].get();
    return nullptr;
}

} // namespace Snake
