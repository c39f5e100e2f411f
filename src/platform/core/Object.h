// Base of every scene object and component, and the weak handle that game code keeps to them.
#pragma once
#include <memory>
#include <string>
#include <type_traits>

namespace platform {

// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct ObjectLife {
    bool alive = true;
};

class Object {
public:
    Object() : m_life(std::make_shared<ObjectLife>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { m_life->alive = false; }

    const std::shared_ptr<ObjectLife>& Life() const { return m_life; }
    bool IsAlive() const { return m_life->alive; }
    // The engine calls this when it destroys the object; the memory is freed later.
    void MarkDestroyed() { m_life->alive = false; }

private:
    std::shared_ptr<ObjectLife> m_life;
};

// A weak handle: reads as empty once its target is destroyed, so "skip when missing" is one `if`.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : m_ptr(p), m_life(p ? static_cast<const Object*>(p)->Life() : nullptr) {}
    Ref(T& p) : Ref(&p) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    T* get() const { return (m_life && m_life->alive) ? m_ptr : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void reset() {
        m_ptr = nullptr;
        m_life.reset();
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* m_ptr = nullptr;
    std::shared_ptr<ObjectLife> m_life;
};

} // namespace platform
