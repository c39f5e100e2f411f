// A scene object: name, tag, layer, active flag, a transform and components it owns.
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace platform {

class Engine;

// Owned by the engine's object list and made through Engine::CreateObject, since the constructor
// is private. Keep a Ref rather than a raw pointer across frames: the memory goes away after
// destruction.
class GameObject final : public Object {
public:
    // Creates an object in the active scene (under `parent` when given).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    const std::string& name() const { return m_name; }
    void SetName(std::string n) { m_name = std::move(n); }
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string t) { m_tag = std::move(t); }
    bool CompareTag(std::string_view t) const { return m_tag == t; }
    int layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    Transform& transform() { return *m_transform; }
    const Transform& transform() const { return *m_transform; }

    void SetActive(bool on);
    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }

    int scene() const { return m_scene; } // handle of the scene that owns it

    // The object keeps ownership of the returned component. Registration happens before this
    // returns, so values it depends on belong in the constructor arguments.
    template <class T, class... A>
    T* AddComponent(A&&... args);
    template <class T>
    T* GetComponent() const;
    // Depth first, starting with this object itself.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    // Appends to `out` without clearing it, so one vector can gather results from several trees.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // Starts at this object, then climbs; inactive objects are searched as well.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

private:
    friend class Engine;
    friend class Transform;
    friend class Prefab;
    GameObject(Engine& engine, std::string name, int scene);
    Component* Attach(std::unique_ptr<Component> c, int order, uint8_t hooks);

    // A reference, so the object belongs to one engine for life.
    Engine& m_engine;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    int m_scene = 0;
    // The object's own switch, kept even while a parent is inactive.
    bool m_activeSelf = true;
    // Cached result of the own switch combined with the parent's state. It is what searches and
    // messages test, so it must be refreshed when either changes.
    bool m_activeInHierarchy = true;
    bool m_destroyed = false;
    size_t m_index = 0; // slot in the engine's object list
    // Points at the first entry of m_components; set in the constructor, so never null afterwards.
    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
};

namespace detail {
// Bit flags that are combined per class: overriding Update and LateUpdate gives 1 + 4 = 5.
enum : uint8_t { HOOK_UPDATE = 1, HOOK_FIXED = 2, HOOK_LATE = 4 };
// A hook counts as overridden unless the class inherits the base's empty one unchanged.
template <class T>
constexpr uint8_t HooksOf() {
    uint8_t h = 0;
    // An inherited member keeps the base's pointer type, so &T::Update is a Component member
    // pointer unless T or a class between them declares its own. This is settled at compile time
    // and needs no instance.
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= HOOK_UPDATE;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) h |= HOOK_FIXED;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) h |= HOOK_LATE;
    return h;
}
} // namespace detail

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    // Read before the move below empties c.
    int order = c->ExecutionOrder();
    return static_cast<T*>(Attach(std::move(c), order, detail::HooksOf<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
    // Returns the first match in attach order. The cast also accepts base classes and interfaces,
    // so asking for Component itself gives the transform.
    for (auto& c : m_components)
        if (!c->m_destroyed)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // An inactive object ends the search for its whole branch, as nothing below it can be active
    // in the hierarchy.
    if (!includeInactive && !m_activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : m_transform->children())
        if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    for (auto& c : m_components)
        if (!c->m_destroyed)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : m_transform->children())
        child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = m_transform; t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

// Defined here rather than with Component because it needs the full GameObject type.
template <class T>
T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}

} // namespace platform
