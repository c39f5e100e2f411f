// Routes the pointer to the UI once per frame before gameplay runs: asks the hit-test modules for the
// widget under a new press, keeps the selected object, sends drags, and clicks on a release over the
// widget that took the press.
#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/UIEvents.h"

namespace platform {

class BaseRaycaster;

class EventSystem final : public EngineSystem {
public:
    static EventSystem& Ensure(); // the current engine's event system (made on first use)
    static EventSystem* Get();

    GameObject* currentSelectedGameObject() const { return m_selected.get(); }
    void SetSelectedGameObject(GameObject* go) { m_selected = go; }
    bool IsPointerOverGameObject() const { return m_pointer.rawPointerPress.get() != nullptr; }

    void AddModule(BaseRaycaster* m);
    void RemoveModule(BaseRaycaster* m);
    const std::vector<BaseRaycaster*>& modules() const { return m_modules; }
    // All modules' results for a pointer at `position`, best first.
    void RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& out);
    const PointerEventData& pointer() const { return m_pointer; }

    float dragThreshold = 10; // pixels before a press becomes a drag

    void PreUpdate() override;
    void OnComponentDestroyed(Component& c) override;
    SystemOrder Order() const override { return SystemOrder::UiEvents; }

private:
    GameObject* HitUnder(Vector2 position);
    void Press();
    void Release();

    std::vector<BaseRaycaster*> m_modules;
    std::vector<RaycastResult> m_results;
    PointerEventData m_pointer;
    Ref<GameObject> m_selected;
    Vector2 m_lastPosition{0};
    bool m_held = false;
};

// Finds the first component on `go` or its ancestors implementing `T`.
template <class T>
T* FindHandlerUp(GameObject* go);

} // namespace platform

#include "platform/core/GameObject.h"

template <class T>
T* platform::FindHandlerUp(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (c->enabled())
                if (auto* h = dynamic_cast<T*>(c.get())) return h;
    return nullptr;
}
