/*
 * Sets up a scene object with its transform, switches it on and off, and takes in new components.
 * Creation goes through the current engine, which owns the object, while the object owns its
 * components. Activity changes and newly attached components are passed on to the engine.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"

namespace platform {

GameObject::GameObject(Engine& engine, std::string name, int scene)
    : m_engine(engine), m_name(std::move(name)), m_scene(scene) {
    auto t = std::make_unique<Transform>();
    t->m_gameObject = this;
    // The transform bypasses Attach and RegisterComponent, so it is marked as awoken and started
    // here.
    t->m_awoken = true;
    t->m_started = true;
    m_transform = t.get();
    m_components.push_back(std::move(t));
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Engine::Current().CreateObject(std::move(name), parent);
}

void GameObject::SetActive(bool on) {
    if (m_activeSelf == on || m_destroyed) return;
    m_activeSelf = on;
    Transform* p = m_transform->parent();
    // Switching on under an inactive parent gives false, equal to the cached state, so the engine
    // is not told.
    bool now = on && (!p || p->gameObject().activeInHierarchy());
    if (now != m_activeInHierarchy) m_engine.OnActivated(*this, now);
}

Component* GameObject::Attach(std::unique_ptr<Component> c, int order, uint8_t hooks) {
    Component* raw = c.get();
    // Owner, order and hooks must be in place before RegisterComponent sees the component.
    raw->m_gameObject = this;
    raw->m_order = order;
    raw->m_hooks = hooks;
    m_components.push_back(std::move(c));
    m_engine.RegisterComponent(*raw);
    return raw;
}

} // namespace platform
