#pragma once
// Transform: position, rotation and scale of a GameObject relative to its parent, the ordered
// children (sibling index) and the world pose. World values are cached and recomputed lazily.
// Conventions: x right, y up, z forward (left-handed, like a typical mobile engine); Euler angles
// in degrees, applied z, then x, then y.
#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"

namespace platform {

class GameObject;

// Euler angles (degrees) to a rotation, and back (each angle in [0, 360)).
glm::quat EulerToQuat(const glm::vec3& eulerDegrees);
glm::vec3 QuatToEuler(const glm::quat& rotation);
// The rotation whose forward (+z) looks along `forward` with `up` as up.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

class Transform : public Component {
public:
    Transform();
    ~Transform() override = default;

    // Hierarchy
    Transform* parent() const;
    // Moves this object under `parent` (null: to the root of its scene), appended as last child.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const;
    Transform* GetChild(std::size_t index) const;
    std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    Transform* root() const;
    bool IsChildOf(const Transform* other) const;

    // Local pose
    const glm::vec3& localPosition() const { return _localPosition; }
    const glm::quat& localRotation() const { return _localRotation; }
    const glm::vec3& localScale() const { return _localScale; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const { return QuatToEuler(_localRotation); }
    void SetLocalEulerAngles(const glm::vec3& e) { SetLocalRotation(EulerToQuat(e)); }

    // World pose
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    void SetEulerAngles(const glm::vec3& e) { SetRotation(EulerToQuat(e)); }
    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& up = glm::vec3(0, 1, 0));

    // Bumped whenever the world pose changes (own or an ancestor's).
    std::uint64_t WorldVersion() const { return _worldVersion; }

protected:
    // Called after the local pose changed (RectTransform refreshes its layout from here).
    virtual void OnLocalChanged() {}

private:
    friend class GameObject;
    void MarkWorldDirty();

    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    // The world pose, refreshed together when dirty.
    mutable glm::mat4 _world{1.0f};
    mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 _lossyScale{1.0f};
    mutable bool _worldDirty = true;
    std::uint64_t _worldVersion = 1;
};

}  // namespace platform
