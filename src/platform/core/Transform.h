// Position, rotation and scale of a scene object, and its place in the hierarchy.
#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

enum class Space { World, Self };

// Parent and children point at each other without owning, and SetParent keeps both sides in step.
// Const getters may refresh the mutable cache, so a read can write.
class Transform final : public Component {
public:
    Vector3 localPosition() const { return m_localPosition; }
    Quaternion localRotation() const { return m_localRotation; }
    Vector3 localScale() const { return m_localScale; }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    // Angles are derived from the quaternion, so a triple that was set may read back as a
    // different one for the same rotation.
    Vector3 eulerAngles() const { return ToEuler(rotation()); }
    Vector3 localEulerAngles() const { return ToEuler(m_localRotation); }
    void SetEulerAngles(Vector3 e) { SetRotation(Euler(e)); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Euler(e)); }

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }

    void Translate(Vector3 d, Space space = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    void LookAt(Vector3 worldTarget, Vector3 worldUp = {0, 1, 0});

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    // Applies rotation only, so the length is kept; TransformVector applies scale as well.
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return glm::inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const;
    // The reference is to the cache, which a read after a later change overwrites; copy the matrix
    // to keep an old pose.
    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

    Transform* parent() const { return m_parent; }
    Transform* root();
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(m_children.size()); }
    // There is no range check: i must lie between 0 and childCount() - 1.
    Transform* GetChild(int i) const { return m_children[static_cast<size_t>(i)]; }
    // Re-parenting or reordering a child edits this very list, so loop over a copy when doing
    // either.
    const std::vector<Transform*>& children() const { return m_children; }
    // Direct child by name; "a/b" walks down a path.
    Transform* Find(std::string_view name) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // Any negative index means the end of the list.
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    bool IsChildOf(const Transform* t) const;

    // Set whenever this transform or an ancestor moves; the physics world clears it after syncing.
    bool hasChanged = true;
    // Bumped on every change of this transform's world pose (including through an ancestor).
    uint32_t version() const { return m_version; }

private:
    friend class Engine;
    void MarkDirty();
    void UpdateWorld() const;

    Vector3 m_localPosition{0};
    // The w part comes first, so this is the identity rotation.
    Quaternion m_localRotation{1, 0, 0, 0};
    Vector3 m_localScale{1};
    Transform* m_parent = nullptr;
    // Kept in sibling order; SetParent adds new children at the end.
    std::vector<Transform*> m_children;
    mutable Matrix4 m_localToWorld{1};
    mutable Quaternion m_worldRotation{1, 0, 0, 0};
    // While true, the two cached values above are stale; it starts true so that the first read
    // computes them.
    mutable bool m_dirty = true;
    // Compare it for equality only: one call can raise it several times, as SetParent does by
    // three when it keeps the world pose.
    uint32_t m_version = 0;
};

} // namespace platform
