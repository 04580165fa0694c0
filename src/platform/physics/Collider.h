#pragma once
// Colliders: shapes on a GameObject that ray queries find and rigid bodies collide with.
//   Collider     the base: enabled flag (the component's), isTrigger, world bounds, the rigid body
//                it belongs to. It is in the physics world while it is enabled on an active object,
//                and leaves it when disabled, deactivated or destroyed.
//   BoxCollider  a box of `size` around `center`, both in the object's local space; it follows the
//                object's world position, rotation and lossy scale.
// A collider without a Rigidbody on its object is a static Bullet collision object. Its Bullet pose
// is refreshed lazily: a transform change only queues it, and the queue is applied before the next
// query or physics step, so thousands of resting tiles cost nothing per frame.
#include <cstdint>
#include <memory>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"
#include "platform/physics/Bounds.h"

class btCollisionObject;
class btCollisionShape;

namespace platform {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    // A trigger is found by queries (unless they ignore triggers) but bodies pass through it.
    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);

    // The world-space box around the collider; empty (zero size at the object) while it is not in
    // the physics world.
    Bounds bounds() const;
    // The enabled Rigidbody on this object that carries this collider, or null.
    Rigidbody* attachedRigidbody() const;

    // The entry distance of a ray (unit `direction`) into this collider, within maxDistance, and the
    // surface normal there. A ray starting inside finds nothing; one starting on the surface and
    // pointing inwards hits at distance 0.
    bool IntersectRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, float& distance,
                      glm::vec3& normal) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformChanged() override;

    // The box in the object's local space that the collider occupies (centre, half extents before
    // scale). Subclasses with other shapes would override the shape factory as well.
    virtual glm::vec3 LocalCenter() const = 0;
    virtual glm::vec3 LocalHalfExtents() const = 0;
    // Call after a shape parameter changed.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    // Recomputes the world box from the transform and, when standalone, the Bullet object.
    void SyncFromTransform();
    void BuildStandaloneObject();
    // A fresh Bullet shape of the current world size (for a body's compound shape).
    std::unique_ptr<btCollisionShape> MakeChildShape() const;

    PhysicsWorld* _world = nullptr;  // set while registered; the world clears it when it goes away
    Rigidbody* _body = nullptr;      // the body carrying it while attached
    std::size_t _worldIndex = 0;
    bool _isTrigger = false;
    bool _queuedForSync = false;
    std::size_t _insertIndex = 0;  // its place in the world's insert batch while it waits there
    std::uint64_t _syncedVersion = 0;
    // World geometry: oriented box.
    glm::vec3 _worldCenter{0.0f};
    glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _worldHalfExtents{0.0f};
    std::shared_ptr<btCollisionShape> _shape;    // standalone: a box (shared by size); attached: the compound child
    glm::vec3 _childHalfExtents{0.0f};           // attached: what the compound child was built with
    glm::vec3 _childOffset{0.0f};                // attached: its offset in the body's frame
    std::unique_ptr<btCollisionObject> _object;  // standalone only
};

class BoxCollider final : public Collider {
public:
    BoxCollider() { SkipStart(); }  // it has no Start, and nothing can add one
    // Local-space centre and full size of the box (object units, before the object's scale).
    const glm::vec3& center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    const glm::vec3& size() const { return _size; }
    void SetSize(const glm::vec3& size);

protected:
    glm::vec3 LocalCenter() const override { return _center; }
    glm::vec3 LocalHalfExtents() const override { return _size * 0.5f; }

private:
    glm::vec3 _center{0.0f};
    glm::vec3 _size{1.0f};
};

}  // namespace platform
