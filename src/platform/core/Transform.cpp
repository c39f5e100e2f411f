/*
 * Keeps each object's pose as local position, rotation and scale, and works out the world pose
 * when it is read. Pose setters end in MarkDirty, which flags the whole subtree; the next read
 * goes through UpdateWorld, which brings the ancestors up to date first. World-space setters
 * convert into the parent's space and then use the local ones. Code that writes the local fields
 * directly must call MarkDirty.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace platform {

// Recurses even into children that are already dirty: their hasChanged may have been cleared
// since, and their version must still rise.
void Transform::MarkDirty() {
    m_dirty = true;
    hasChanged = true;
    ++m_version;
    for (Transform* c : m_children) c->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!m_dirty) return;
    // Scale applies first, then rotation, then translation: with scale 2 and position x = 1, a
    // local x of 3 lands at 7.
    Matrix4 local = glm::translate(Matrix4(1), m_localPosition) * glm::mat4_cast(m_localRotation) *
                    glm::scale(Matrix4(1), m_localScale);
    if (m_parent) {
        m_localToWorld = m_parent->localToWorldMatrix() * local;
        // Rotation is carried apart from the matrix, which mixes in scale; normalizing keeps
        // rounding errors from building up.
        m_worldRotation = glm::normalize(m_parent->rotation() * m_localRotation);
    } else {
        m_localToWorld = local;
        m_worldRotation = m_localRotation;
    }
    m_dirty = false;
}

void Transform::SetLocalPosition(Vector3 p) {
    m_localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
    m_localRotation = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
    m_localScale = s;
    MarkDirty();
}

const Matrix4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return m_localToWorld;
}

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

Quaternion Transform::rotation() const {
    UpdateWorld();
    return m_worldRotation;
}

// Multiplies axis by axis up the parent chain on each call; skew from rotated, unevenly scaled
// parents is left out.
Vector3 Transform::lossyScale() const {
    return m_parent ? m_parent->lossyScale() * m_localScale : m_localScale;
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(m_parent ? Vector3(glm::inverse(m_parent->localToWorldMatrix()) * Vector4(p, 1)) : p);
}

void Transform::SetRotation(Quaternion q) {
    SetLocalRotation(m_parent ? glm::inverse(m_parent->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::Translate(Vector3 d, Space space) {
    // Self turns d but does not scale it: (0, 0, 2) moves two world units even on an object scaled
    // by 3.
    SetPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::Rotate(Vector3 e, Space space) {
    Quaternion r = Euler(e);
    if (space == Space::Self)
        SetLocalRotation(m_localRotation * r);
    else
        SetRotation(r * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) { SetRotation(LookRotation(target - position(), worldUp)); }

Vector3 Transform::TransformPoint(Vector3 p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1)); }
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1));
}
Vector3 Transform::TransformVector(Vector3 v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0)); }

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

// Starts at this transform, so it counts as its own child; SetParent relies on that to refuse
// itself as parent.
bool Transform::IsChildOf(const Transform* t) const {
    for (const Transform* p = this; p; p = p->m_parent)
        if (p == t) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == m_parent) return;
    if (newParent && newParent->IsChildOf(this)) return; // would make a cycle
    // Read before the links change, since all three values depend on the old parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (m_parent) {
        auto& sib = m_parent->m_children;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    m_parent = newParent;
    if (newParent) newParent->m_children.push_back(this);
    if (worldPositionStays) {
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3(1);
        // Divides out the new parent's scale: world 2 under a parent of 4 becomes local 0.5. A
        // zero axis takes the world value undivided.
        m_localScale = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                               ps.z != 0 ? ws.z / ps.z : ws.z);
        MarkDirty();
        SetRotation(wr);
        SetPosition(wp);
    } else {
        MarkDirty();
    }
    GameObject& go = gameObject();
    // A re-parented object takes its new parent's scene and active state.
    if (newParent) go.m_scene = newParent->gameObject().m_scene;
    // Without a parent only the object's own flag counts, so leaving an inactive parent can
    // activate it.
    bool parentActive = !newParent || newParent->gameObject().activeInHierarchy();
    bool nowActive = go.activeSelf() && parentActive;
    // An object being destroyed is only detached: waking its inactive subtree now would enable components
    // that are about to be freed.
    if (nowActive != go.activeInHierarchy() && !go.m_destroyed) go.m_engine.OnActivated(go, nowActive);
}

Transform* Transform::Find(std::string_view name) const {
    size_t slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    for (Transform* c : m_children) {
        if (c->gameObject().name() != head) continue;
        if (slash == std::string_view::npos) return c;
        // A failed descent moves on to the next child of the same name, so "a/b" can be found
        // under a second "a".
        if (Transform* t = c->Find(name.substr(slash + 1))) return t;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!m_parent) return 0;
    auto& sib = m_parent->m_children;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) return;
    auto& sib = m_parent->m_children;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The index counts places after the removal: in A, B, C, moving A to 1 gives B, A, C. Negative
    // or too large means last.
    if (index < 0 || index > static_cast<int>(sib.size())) index = static_cast<int>(sib.size());
    sib.insert(sib.begin() + index, this);
}

} // namespace platform
