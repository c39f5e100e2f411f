// The ring catalogue: the finish ring and the ordered ring templates, read through their prototypes, and
// the generator's queries over them.
#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

namespace Snake {

class SDObstacle;

class SDObstacleResources : public platform::Component {
public:
    platform::Ref<SDObstacle> m_finishObstacle;         // prototype of the finish ring
    std::vector<platform::Ref<SDObstacle>> m_obstacles; // prototypes, m_index = position

    // Installs the templates; their prototypes are built now and answer the generator.
    void SetTemplates(platform::Prefab finish, std::vector<platform::Prefab> obstacles);
    // The recipe behind GetObjByIndex(index), for instantiating; null when there is none.
    const platform::Prefab* GetPrefabByIndex(int index) const;

    std::vector<SDObstacle*> GetList(float diff) const;
    void GetList(float diff, std::vector<SDObstacle*>& out) const;
    int GetRandomObjIndex(const std::vector<SDObstacle*>& list, float diff) const;
    int GetRandomObjIndex(float diff) const;
    SDObstacle* GetRandomObj(float diff) const;
    SDObstacle* GetRandomObj() const;
    SDObstacle* GetObjByIndex(int index) const;
    SDObstacle* GetObjByName(std::string_view oName) const;

private:
    platform::Prefab m_finishPrefab;
    std::vector<platform::Prefab> m_prefabs;
};

} // namespace Snake
