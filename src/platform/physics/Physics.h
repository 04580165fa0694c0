#pragma once
// Physics queries against the current engine's physics world.
//   Physics::Raycast     the closest hit along a ray, within a distance, on the layers of a mask.
//   Physics::RaycastAll  every hit along the ray, nearest first.
// Queries see only colliders that are in the world (enabled, on active objects) and whose object's
// layer is in the mask. Triggers are found by default (the finish line is one); pass
// QueryTriggerInteraction::Ignore to skip them. A ray starting inside a collider does not find
// it; one starting on its surface and pointing inwards finds it at distance 0.
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>
#include <glm/glm.hpp>

#include "platform/Object.h"
#include "platform/physics/LayerMask.h"

namespace platform {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction {
    Collide,  // triggers are hit like solid colliders
    Ignore,   // triggers are skipped
};

struct RaycastHit {
    glm::vec3 point{0.0f};   // world position of the hit
    glm::vec3 normal{0.0f};  // unit surface normal at the hit, facing the ray
    float distance = 0;      // world units from the ray origin
    Weak<Collider> collider;
    Weak<Rigidbody> rigidbody;  // the body carrying the collider, if any

    // The hit collider's object and transform; null once the collider is gone.
    GameObject* gameObject() const;
    Transform* transform() const;
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // `direction` need not be unit length; a zero direction, a negative or NaN distance find nothing.
    static std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                             float maxDistance = kInfinity,
                                             std::int32_t layerMask = LayerMask::kEverything,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = kInfinity,
                                              std::int32_t layerMask = LayerMask::kEverything,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    // World gravity, units/s² (default (0, -9.81, 0)).
    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& gravity);
    // Applies pending transform changes to the world now (queries and steps do it themselves);
    // after building a level, calling it takes the one-off tree rebuild out of the first query.
    static void SyncTransforms();
};

}  // namespace platform
