// One per scene: asks every registered radius raycaster for its best widget and hands the event system
// only the best of those answers, so overlapping pages never disagree about a touch.
#pragma once
#include <memory>
#include <vector>

#include "platform/ui/BaseRaycaster.h"

namespace Zuv {

class RadiusRaycaster;

// One raycaster's answer for one touch (pooled).
struct RadiusRaycasterResult {
    platform::PointerEventData m_eventData;
    RadiusRaycaster* m_rayCaster = nullptr;
    std::vector<platform::RaycastResult> m_list;
    static int Compare(const RadiusRaycasterResult& r1, const RadiusRaycasterResult& r2);
};

class RadiusRaycastHandler final : public platform::BaseRaycaster {
public:
    static RadiusRaycastHandler* I() { return _instance; }
    static constexpr int POOL_SIZE = 50;

    void AddToList(RadiusRaycaster* r);
    void RemoveFromList(RadiusRaycaster* r);
    RadiusRaycasterResult* GetRadiusRaycasterResult();
    void ReturnRadiusRaycasterResult(RadiusRaycasterResult* r);
    void GetBestRaycastResult(std::vector<platform::RaycastResult>& resultAppendList);
    const std::vector<RadiusRaycaster*>& enabledList() const { return m_enabledList; }
    size_t poolSize() const { return m_pool.size(); }

    void Raycast(const platform::PointerEventData& e, std::vector<platform::RaycastResult>& resultAppendList) override;
    platform::Camera* eventCamera() const override { return nullptr; }

    void Awake() override;
    void OnDestroy() override;

private:
    static inline RadiusRaycastHandler* _instance = nullptr;
    std::vector<std::unique_ptr<RadiusRaycasterResult>> m_owned;
    std::vector<RadiusRaycasterResult*> m_pool;
    std::vector<RadiusRaycaster*> m_enabledList;
    std::vector<RadiusRaycasterResult*> m_rayCasterResults;
};

} // namespace Zuv
