#pragma once
// PhysicsWorld: the Bullet world of one engine. Made on first use for Engine::Current() and freed
// when that engine shuts down. It holds colliders as static collision objects in a dynamic-AABB-tree
// broadphase and rigid bodies in a discrete dynamics world, which it steps on the engine's physics
// step only while it holds a dynamic body. Colliders and bodies register themselves; game code
// normally uses Physics (queries) instead.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <glm/glm.hpp>

#include "platform/Reactive.h"
#include "platform/physics/Physics.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace platform {

class Engine;
class Collider;
class Rigidbody;

class PhysicsWorld {
public:
    // The world of the current engine (made on first use).
    static PhysicsWorld& Current();

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    glm::vec3 gravity() const { return _gravity; }
    void SetGravity(const glm::vec3& gravity);

    // Colliders and bodies currently in the world.
    std::size_t ColliderCount() const { return _colliders.size(); }
    std::size_t BodyCount() const { return _bodies.size(); }

    // Applies queued transform changes of colliders and rebalances the broadphase tree after bulk
    // changes (a level loader may call it behind its cover to take that cost early).
    void SyncTransforms();
    // One simulation step of `seconds` (the engine calls it from its physics step).
    void Step(float seconds);

    // Calls `visit` for every collider the ray may hit within `length` (unit `direction`),
    // passing the collider's entry distance and normal; `visit` returns the new cut-off length.
    using RayVisitor = std::function<float(Collider&, float distance, const glm::vec3& normal)>;
    void CastRay(const glm::vec3& origin, const glm::vec3& direction, float length, std::int32_t layerMask,
                 QueryTriggerInteraction triggers, const RayVisitor& visit);
    // The longest distance from `origin` that can still reach something in the world.
    float ReachFrom(const glm::vec3& origin) const;

    // Registration (colliders and bodies call these from their enable/disable).
    void Add(Collider* collider);
    void Remove(Collider* collider);
    void Add(Rigidbody* body);
    void Remove(Rigidbody* body);
    void QueueSync(Collider* collider);
    // A built static collider waiting in the insert batch (see FlushInserts), and the refresh of its
    // batch entry after its centre or trigger flag changed.
    bool AwaitsInsert(const Collider* collider) const;
    void RefreshInsert(const Collider* collider);
    // Bullet objects enter and leave the world through these.
    void AddStatic(btCollisionObject* object, bool trigger);
    void RemoveObject(btCollisionObject* object);
    void UpdateAabb(btCollisionObject* object);
    btDiscreteDynamicsWorld& dynamics() { return *_dynamics; }

private:
    // Static colliders enter Bullet in batches: Add queues them and the batch goes in before
    // anything reads the broadphase (sync, step, ray), in an order that keeps the tree balanced.
    void QueueInsert(Collider* collider);
    void CancelInsert(Collider* collider);
    void FlushInserts();
    void InsertStatic(btCollisionObject* object, bool trigger);
    void InterpolateBodies();
    void RebalanceIfNeeded();
    void RebuildTree();

    Engine& _engine;
    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _dynamics;
    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};
    std::vector<Collider*> _colliders;
    std::vector<Rigidbody*> _bodies;
    std::vector<Weak<Collider>> _syncQueue;
    // What a batch needs of each collider, kept here so that inserting thousands reads no collider.
    struct PendingInsert {
        Collider* collider;
        btCollisionObject* object;
        glm::vec3 centre;  // for the insertion order
        bool trigger;
    };
    std::vector<PendingInsert> _insertQueue;  // colliders remove themselves from it when they leave
    double _fixedClock = 0;                   // game time of the last step
    bool _stepped = false;
    std::size_t _treeChanges = 0;  // broadphase insertions and bulk moves since the last rebuild
    Subscription _stepSubscription;
    Subscription _frameSubscription;
};

}  // namespace platform
