// A named recipe that builds an object tree, and the one inactive prototype read for authored fields.
#pragma once
#include <functional>
#include <string>

#include "platform/core/GameObject.h"

namespace platform {

class Prefab {
public:
    using Recipe = std::function<void(GameObject& root)>;
    Prefab() = default;
    Prefab(std::string name, Recipe recipe) : m_name(std::move(name)), m_recipe(std::move(recipe)) {}

    const std::string& name() const { return m_name; }
    bool valid() const { return bool(m_recipe); }

    // Built once per engine, inactive, never shown; its Awake never runs.
    GameObject& Prototype() const;
    template <class T>
    T* PrototypeComponent() const {
        return Prototype().GetComponent<T>();
    }

    // Runs the recipe under `parent`; Awake/OnEnable fire once the whole tree exists.
    GameObject* Build(Transform* parent, const Vector3* position = nullptr,
                      const Quaternion* rotation = nullptr) const;

private:
    static void MarkPrototype(GameObject& go);
    std::string m_name;
    Recipe m_recipe;
    mutable Ref<GameObject> m_prototype;
};

GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

} // namespace platform
