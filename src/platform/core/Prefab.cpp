/*
 * Runs a prefab's recipe on a fresh root, either for a live copy or for the cached prototype. In
 * both cases the root is switched off before the recipe runs; Build switches it on again at the
 * end, the prototype stays off.
 */
#include "platform/core/Prefab.h"

#include "platform/core/Engine.h"

namespace platform {

GameObject& Prefab::Prototype() const {
    // The Ref reads as empty once the prototype is destroyed, so the next call builds a new one.
    if (!m_prototype) {
        Engine& e = Engine::Current();
        GameObject* root = e.CreateObject(m_name, nullptr);
        root->SetActive(false);
        root->SetName(m_name + " (Prototype)");
        e.DontDestroyOnLoad(root);
        // Marked before the recipe too, so children created under the root inherit the prototype
        // scene at once.
        MarkPrototype(*root);
        m_recipe(*root);
        MarkPrototype(*root); // children the recipe made
        m_prototype = root;
    }
    return *m_prototype;
}

void Prefab::MarkPrototype(GameObject& go) {
    go.m_scene = Engine::PROTOTYPE_SCENE;
    for (Transform* k : go.transform().children()) MarkPrototype(k->gameObject());
}

GameObject* Prefab::Build(Transform* parent, const Vector3* position, const Quaternion* rotation) const {
    if (!m_recipe) return nullptr;
    GameObject* root = Engine::Current().CreateObject(m_name, parent);
    // Built inactive so that Awake and OnEnable see the whole tree, then activated.
    root->SetActive(false);
    m_recipe(*root);
    // Placed after the recipe, so it overrides a position set there, and before activation, so
    // Awake sees the final place.
    if (position) root->transform().SetPosition(*position);
    if (rotation) root->transform().SetRotation(*rotation);
    root->SetActive(true);
    return root;
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) { return prefab.Build(parent); }

GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    return prefab.Build(parent, &position, &rotation);
}

} // namespace platform
