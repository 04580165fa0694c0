/*
 * Answers ray queries and forwards gravity and sync calls to the current engine's physics world.
 * Both ray queries normalise the direction, apply queued transform changes, cap the length to the
 * world's extent, then have the world call a visitor for each accepted hit. The visitor returns
 * the ray length that still matters for later candidates: the closest-hit query shrinks it, the
 * all-hits query keeps it.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

namespace {
// Normalises the query; false when it can find nothing.
bool PrepareRay(const glm::vec3& direction, float maxDistance, glm::vec3& unit) {
    if (!(maxDistance >= 0)) return false;  // negative or NaN
    const float length = glm::length(direction);
    // The negated test also rejects NaN, and the finite check a length that overflowed, so the
    // division below gets a usable divisor.
    if (!(length > 1e-12f) || !std::isfinite(length)) return false;
    unit = direction / length;
    return true;
}

RaycastHit MakeHit(const glm::vec3& origin, const glm::vec3& direction, Collider& collider, float distance,
                   const glm::vec3& normal) {
    RaycastHit hit;
    // Relies on a unit direction: (0, 0, 5) arrives as (0, 0, 1), so distance 3 from the world
    // origin gives z = 3, not 15.
    hit.point = origin + direction * distance;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = &collider;
    hit.rigidbody = collider.attachedRigidbody();
    return hit;
}
}  // namespace

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

std::optional<RaycastHit> Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                           std::int32_t layerMask, QueryTriggerInteraction triggers) {
    glm::vec3 unit;
    if (!PrepareRay(direction, maxDistance, unit)) return std::nullopt;
    auto& world = PhysicsWorld::Current();
    // Must come before ReachFrom, which measures the broadphase bounds: colliders still waiting
    // for insertion are not in them yet.
    world.SyncTransforms();
    // Makes the default infinite distance finite, since CastRay computes the ray's end point from
    // it.
    const float length = std::min(maxDistance, world.ReachFrom(origin));
    std::optional<RaycastHit> closest;
    world.CastRay(origin, unit, length, layerMask, triggers,
                  [&](Collider& collider, float distance, const glm::vec3& normal) {
                      // Candidates need not arrive nearest first, so each is compared; on a tie
                      // the first one visited stays.
                      if (!closest || distance < closest->distance)
                          closest = MakeHit(origin, unit, collider, distance, normal);
                      return closest->distance;  // nothing farther can matter now
                  });
    return closest;
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            std::int32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    glm::vec3 unit;
    if (!PrepareRay(direction, maxDistance, unit)) return hits;
    auto& world = PhysicsWorld::Current();
    world.SyncTransforms();
    const float length = std::min(maxDistance, world.ReachFrom(origin));
    world.CastRay(origin, unit, length, layerMask, triggers,
                  [&](Collider& collider, float distance, const glm::vec3& normal) {
                      hits.push_back(MakeHit(origin, unit, collider, distance, normal));
                      // Leaves the ray at full length, so a near hit does not cut off farther ones
                      // visited later.
                      return length;
                  });
    // Hits come in tree traversal order; the stable sort keeps that order among equal distances.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

glm::vec3 Physics::gravity() { return PhysicsWorld::Current().gravity(); }
void Physics::SetGravity(const glm::vec3& gravity) { PhysicsWorld::Current().SetGravity(gravity); }
void Physics::SyncTransforms() { PhysicsWorld::Current().SyncTransforms(); }

}  // namespace platform
