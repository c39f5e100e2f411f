/*
 * Gathers the touch answers of the enabled radius raycasters and passes on a single winner.
 * Raycasters add and remove themselves as they are enabled and disabled. For a touch, Raycast
 * lends each one a pooled result, keeps those that hit something, lets GetBestRaycastResult rank
 * them with Compare, and then returns them to the pool. The results must stay filled until the
 * ranking is done, because Compare reads the position, raycaster and widget from them.
 */
#include "ui/RadiusRaycastHandler.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "ui/RadiusRaycaster.h"

namespace Zuv {

using namespace platform;

void RadiusRaycastHandler::Awake() {
    _instance = this;
    m_owned.reserve(POOL_SIZE);
    m_pool.reserve(POOL_SIZE);
    // m_owned holds the objects for the handler's lifetime, while m_pool lists the free ones by
    // plain pointer. Growing m_owned moves the unique_ptrs but not the objects, so pointers
    // already handed out stay valid.
    for (int i = 0; i < POOL_SIZE; ++i) {
        m_owned.push_back(std::make_unique<RadiusRaycasterResult>());
        m_owned.back()->m_list.reserve(4);
        m_pool.push_back(m_owned.back().get());
    }
    m_enabledList.reserve(16);
    m_rayCasterResults.reserve(16);
}

void RadiusRaycastHandler::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void RadiusRaycastHandler::AddToList(RadiusRaycaster* r) {
    if (std::find(m_enabledList.begin(), m_enabledList.end(), r) == m_enabledList.end()) m_enabledList.push_back(r);
}

void RadiusRaycastHandler::RemoveFromList(RadiusRaycaster* r) {
    m_enabledList.erase(std::remove(m_enabledList.begin(), m_enabledList.end(), r), m_enabledList.end());
}

RadiusRaycasterResult* RadiusRaycastHandler::GetRadiusRaycasterResult() {
    // With the pool empty, an extra object is made; it joins the pool when returned, so the pool
    // can grow beyond POOL_SIZE.
    if (m_pool.empty()) {
        m_owned.push_back(std::make_unique<RadiusRaycasterResult>());
        return m_owned.back().get();
    }
    RadiusRaycasterResult* r = m_pool.front();
    m_pool.erase(m_pool.begin());
    return r;
}

void RadiusRaycastHandler::ReturnRadiusRaycasterResult(RadiusRaycasterResult* r) {
    // Cleared on return, so a borrower gets an empty result; clear() keeps the list's capacity for
    // reuse.
    r->m_eventData = PointerEventData{};
    r->m_rayCaster = nullptr;
    r->m_list.clear();
    m_pool.push_back(r);
}

namespace {
Graphic* WidgetOf(const RadiusRaycasterResult& r) {
    if (r.m_list.empty() || !r.m_list.front().gameObject) return nullptr;
    return r.m_list.front().gameObject->GetComponent<Graphic>();
}
} // namespace

// Negative means r1 is the better answer. A widget that contains the point beats one reached only
// through its touch radius, even from a lower canvas; then the smaller distance counts, and after
// that the higher canvas.
int RadiusRaycasterResult::Compare(const RadiusRaycasterResult& r1, const RadiusRaycasterResult& r2) {
    Graphic* g1 = WidgetOf(r1);
    Graphic* g2 = WidgetOf(r2);
    if (!g1 || !g2 || g1 == g2) return 0;
    float d1, d2;
    bool in1 = RadiusRaycaster::IsWithin(g1, nullptr, r1.m_eventData.position, r1.m_rayCaster, d1);
    bool in2 = RadiusRaycaster::IsWithin(g2, nullptr, r2.m_eventData.position, r2.m_rayCaster, d2);
    if (in1 != in2) return in1 ? -1 : 1;
    if (!in1 && d1 != d2) return d1 < d2 ? -1 : 1;
    Canvas* c1 = r1.m_rayCaster ? r1.m_rayCaster->canvas() : nullptr;
    Canvas* c2 = r2.m_rayCaster ? r2.m_rayCaster->canvas() : nullptr;
    int o1 = c1 ? c1->effectiveSortingOrder() : 0, o2 = c2 ? c2->effectiveSortingOrder() : 0;
    if (o1 != o2) return o1 > o2 ? -1 : 1;
    // Across canvases the lower drawing depth wins.
    return g1->depth() < g2->depth() ? -1 : g1->depth() > g2->depth() ? 1 : 0;
}

void RadiusRaycastHandler::Raycast(const PointerEventData& e, std::vector<RaycastResult>& out) {
    m_rayCasterResults.clear();
    for (size_t i = 0; i < m_enabledList.size(); ++i) {
        RadiusRaycasterResult* r = GetRadiusRaycasterResult();
        r->m_eventData.position = e.position;
        r->m_rayCaster = m_enabledList[i];
        m_enabledList[i]->RaycastManual(e, r->m_list);
        if (r->m_list.empty())
            ReturnRadiusRaycasterResult(r);
        else
            m_rayCasterResults.push_back(r);
    }
    GetBestRaycastResult(out);
    for (RadiusRaycasterResult* r : m_rayCasterResults) ReturnRadiusRaycasterResult(r);
    m_rayCasterResults.clear();
}

void RadiusRaycastHandler::GetBestRaycastResult(std::vector<RaycastResult>& out) {
    if (m_rayCasterResults.empty()) return;
    // Exactly one entry per touch: the best by Compare.
    RadiusRaycasterResult* best = m_rayCasterResults.front();
    // A tie keeps the current best, so among equals the raycaster registered first wins.
    for (RadiusRaycasterResult* r : m_rayCasterResults)
        if (RadiusRaycasterResult::Compare(*r, *best) < 0) best = r;
    RaycastResult entry = best->m_list.front();
    entry.index = int(out.size());
    out.push_back(entry);
}

} // namespace Zuv
