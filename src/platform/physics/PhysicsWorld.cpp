#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/Prefetch.h"
#include "platform/Transform.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

namespace {
struct WorldOfEngine {
    Engine* engine;
    std::unique_ptr<PhysicsWorld> world;
};
// A batch of at least this many colliders moved at once counts towards a tree rebuild.
constexpr std::size_t kBulkMove = 64;
// Leaves per group that a tree rebuild finishes bottom-up.
constexpr int kBottomUpGroup = 8;
// Insertions before the tree is rebuilt while it grows (see AddStatic).
constexpr std::size_t kGrowthRebuild = 1024;
// A batch of at least this many new statics is inserted in spatial order (see FlushInserts).
constexpr std::size_t kBatchOrder = 64;
// How many insertions ahead a batch starts loading a Bullet object.
constexpr std::size_t kInsertFetchAhead = 8;
// Ranges of the sorted batch up to this size go in whole (see FlushInserts).
constexpr std::size_t kLocalRange = 16;

// Position along a Z-order curve of a point in the unit cube (10 bits per axis).
std::uint32_t MortonKey(const glm::vec3& unit) {
    auto spread = [](float v) {
        std::uint32_t x = static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 1023.0f);
        x = (x | (x << 16)) & 0x030000FFu;
        x = (x | (x << 8)) & 0x0300F00Fu;
        x = (x | (x << 4)) & 0x030C30C3u;
        x = (x | (x << 2)) & 0x09249249u;
        return x;
    };
    return spread(unit.x) | (spread(unit.y) << 1) | (spread(unit.z) << 2);
}

std::vector<WorldOfEngine>& Worlds() {
    static std::vector<WorldOfEngine> worlds;
    return worlds;
}

// Broadphase candidates of a ray, narrowed to the colliders the query accepts.
class RayCandidates final : public btBroadphaseRayCallback {
public:
    RayCandidates(const glm::vec3& origin, const glm::vec3& direction, float length, std::int32_t mask,
                  QueryTriggerInteraction triggers, const PhysicsWorld::RayVisitor& visit)
        : _origin(origin), _direction(direction), _length(length), _mask(mask), _triggers(triggers), _visit(visit) {
        for (int axis = 0; axis < 3; ++axis) {
            m_rayDirectionInverse[axis] = direction[axis] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / direction[axis];
            m_signs[axis] = m_rayDirectionInverse[axis] < 0.0f;
        }
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == bullet::kOwnerCollider) {
            Consider(*static_cast<Collider*>(object->getUserPointer()));
        } else if (object->getUserIndex() == bullet::kOwnerBody) {
            for (Collider* c : static_cast<Rigidbody*>(object->getUserPointer())->AttachedColliders()) Consider(*c);
        }
        return true;
    }

private:
    void Consider(Collider& collider) {
        if (!LayerMask::Contains(_mask, collider.gameObject()->layer())) return;
        if (collider.isTrigger() && _triggers == QueryTriggerInteraction::Ignore) return;
        float distance = 0;
        glm::vec3 normal(0.0f);
        if (!collider.IntersectRay(_origin, _direction, _length, distance, normal)) return;
        _length = _visit(collider, distance, normal);
    }

    glm::vec3 _origin, _direction;
    float _length;
    std::int32_t _mask;
    QueryTriggerInteraction _triggers;
    const PhysicsWorld::RayVisitor& _visit;
};
}  // namespace

PhysicsWorld& PhysicsWorld::Current() {
    if (!Engine::HasCurrent()) throw InvalidOperationError("The physics world needs a running engine");
    Engine& engine = Engine::Current();
    auto& worlds = Worlds();
    for (auto& entry : worlds)
        if (entry.engine == &engine) return *entry.world;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        // The engine going away is still current while its shutdown hooks run.
        Engine::AddShutdownHook([] {
            auto& list = Worlds();
            Engine* ending = &Engine::Current();
            auto it =
                std::find_if(list.begin(), list.end(), [ending](const WorldOfEngine& e) { return e.engine == ending; });
            if (it == list.end()) return;
            auto world = std::move(it->world);
            list.erase(it);
        });
    }
    worlds.push_back({&engine, std::make_unique<PhysicsWorld>(engine)});
    return *worlds.back().world;
}

PhysicsWorld::PhysicsWorld(Engine& engine)
    : _engine(engine),
      _configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      _dispatcher(std::make_unique<btCollisionDispatcher>(_configuration.get())),
      _broadphase(std::make_unique<btDbvtBroadphase>()),
      _solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      _dynamics(std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                          _configuration.get())) {
    _dynamics->setGravity(bullet::ToBt(_gravity));
    // Pairs are searched in the step, not on every insertion and move: a level's thousands of
    // statics entering at once would otherwise each search the whole tree (and never pair anyway).
    _broadphase->m_deferedcollide = true;
    // Resting static colliders keep their bounds until they are moved (see UpdateAabb).
    _dynamics->setForceUpdateAllAabbs(false);
    _stepSubscription = engine.OnPhysicsStep().Subscribe([this](float seconds) { Step(seconds); });
    _frameSubscription = engine.OnUpdateTick().Subscribe([this](float) { InterpolateBodies(); });
}

PhysicsWorld::~PhysicsWorld() {
    // Whatever is still registered stays alive with its component; it just leaves the world.
    for (Rigidbody* body : _bodies) {
        if (body->_body) _dynamics->removeRigidBody(body->_body.get());
        for (Collider* c : body->_colliders) c->_body = nullptr;
        body->_colliders.clear();
        body->_world = nullptr;
    }
    for (Collider* c : _colliders) {
        if (c->_object && !AwaitsInsert(c)) _dynamics->removeCollisionObject(c->_object.get());
        c->_world = nullptr;
        c->_body = nullptr;
    }
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    _gravity = gravity;
    _dynamics->setGravity(bullet::ToBt(gravity));
    for (Rigidbody* body : _bodies) body->ApplySettings();
}

void PhysicsWorld::Add(Collider* collider) {
    if (collider->_world == this) return;
    collider->_world = this;
    collider->_worldIndex = _colliders.size();
    _colliders.push_back(collider);
    // Only a body already in this world carries the collider (none while the world has no bodies).
    auto* body = _bodies.empty() ? nullptr : collider->GetComponent<Rigidbody>();
    if (body && body->_world == this) {
        body->Attach(collider);
        return;
    }
    collider->SyncFromTransform();
    collider->BuildStandaloneObject();
    QueueInsert(collider);
}

void PhysicsWorld::Remove(Collider* collider) {
    if (collider->_world != this) return;
    if (collider->_body) {
        collider->_body->Detach(collider);
    } else if (AwaitsInsert(collider)) {
        CancelInsert(collider);
    } else if (collider->_object) {
        RemoveObject(collider->_object.get());
    }
    collider->_object.reset();
    collider->_shape.reset();
    const std::size_t index = collider->_worldIndex;
    _colliders[index] = _colliders.back();
    _colliders[index]->_worldIndex = index;
    _colliders.pop_back();
    collider->_world = nullptr;
}

void PhysicsWorld::Add(Rigidbody* body) {
    if (body->_world == this) return;
    body->_world = this;
    body->_worldIndex = _bodies.size();
    _bodies.push_back(body);
    body->CreateBody();
    std::vector<Collider*> own;
    body->gameObject()->GetComponents(own);
    for (Collider* c : own)
        if (c->_world == this && !c->_body) {
            if (AwaitsInsert(c))
                CancelInsert(c);
            else if (c->_object)
                RemoveObject(c->_object.get());
            c->_object.reset();
            c->_shape.reset();
            c->_body = body;
            body->_colliders.push_back(c);
        }
    body->RebuildShape();
}

void PhysicsWorld::Remove(Rigidbody* body) {
    if (body->_world != this) return;
    if (body->_body && body->_body->isInWorld()) _dynamics->removeRigidBody(body->_body.get());
    auto carried = std::move(body->_colliders);
    body->_colliders.clear();
    const std::size_t index = body->_worldIndex;
    _bodies[index] = _bodies.back();
    _bodies[index]->_worldIndex = index;
    _bodies.pop_back();
    body->_world = nullptr;
    // Its colliders stay in the world as static ones.
    for (Collider* c : carried) {
        c->_body = nullptr;
        c->_shape.reset();
        c->SyncFromTransform();
        c->BuildStandaloneObject();
        AddStatic(c->_object.get(), c->_isTrigger);
    }
}

void PhysicsWorld::QueueSync(Collider* collider) {
    if (collider->_queuedForSync) return;
    collider->_queuedForSync = true;
    _syncQueue.emplace_back(collider);
}

void PhysicsWorld::InsertStatic(btCollisionObject* object, bool trigger) {
    object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                              (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    const int group = trigger ? btBroadphaseProxy::SensorTrigger : btBroadphaseProxy::StaticFilter;
    // Statics never pair with statics; the step then only looks at the moving bodies.
    _dynamics->addCollisionObject(object, group, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    object->forceActivationState(ISLAND_SLEEPING);
    // Entered with its exact bounds (widening them here would re-insert every leaf); rays widen
    // their test instead (see CastRay).
}

void PhysicsWorld::AddStatic(btCollisionObject* object, bool trigger) {
    InsertStatic(object, trigger);
    ++_treeChanges;
    // A level entering in bulk deepens the tree with every insertion, and each one descends it:
    // rebuilding whenever it has grown by half keeps insertions cheap at a small, bounded cost.
    if (_treeChanges >= std::max<std::size_t>(kGrowthRebuild, _colliders.size() / 2)) RebuildTree();
}

void PhysicsWorld::QueueInsert(Collider* collider) {
    collider->_insertIndex = _insertQueue.size();
    _insertQueue.push_back({collider, collider->_object.get(), {}, false});
    RefreshInsert(collider);
}

bool PhysicsWorld::AwaitsInsert(const Collider* collider) const {
    return collider->_insertIndex < _insertQueue.size() && _insertQueue[collider->_insertIndex].collider == collider;
}

void PhysicsWorld::RefreshInsert(const Collider* collider) {
    PendingInsert& entry = _insertQueue[collider->_insertIndex];
    entry.centre = collider->_worldCenter;
    entry.trigger = collider->_isTrigger;
}

void PhysicsWorld::CancelInsert(Collider* collider) {
    const std::size_t index = collider->_insertIndex;
    _insertQueue[index] = _insertQueue.back();
    _insertQueue[index].collider->_insertIndex = index;
    _insertQueue.pop_back();
}

void PhysicsWorld::FlushInserts() {
    if (_insertQueue.empty()) return;
    auto batch = std::move(_insertQueue);
    _insertQueue.clear();
    const bool intoEmptyTree = _dynamics->getNumCollisionObjects() == 0;
    if (batch.size() < kBatchOrder) {
        for (const PendingInsert& entry : batch) AddStatic(entry.object, entry.trigger);
        return;
    }
    // Inserted one by one in the order they were made (row after row of a level), each leaf would
    // extend the same deep branch. Sorted along a space-filling curve and inserted coarse to fine
    // (the middle one, then the middles of both halves, ...), the first leaves spread over the whole
    // area and later ones settle into small, balanced subtrees, which needs no rebuild afterwards.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const PendingInsert& entry : batch) {
        lo = glm::min(lo, entry.centre);
        hi = glm::max(hi, entry.centre);
    }
    const glm::vec3 extent = glm::max(hi - lo, glm::vec3(1e-6f));
    std::vector<std::pair<std::uint32_t, const PendingInsert*>> keyed;
    keyed.reserve(batch.size());
    for (const PendingInsert& entry : batch) keyed.emplace_back(MortonKey((entry.centre - lo) / extent), &entry);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The order: middles breadth first down to small ranges, then each small range whole (its own
    // middles first), one after the other. A small range's leaves all land in one subtree, so its
    // insertions walk a path that is already in the cache.
    using Range = std::pair<std::size_t, std::size_t>;
    auto middleOf = [](const Range& range) { return range.first + (range.second - range.first) / 2; };
    std::vector<std::size_t> order;
    order.reserve(keyed.size());
    std::vector<Range> ranges{{0, keyed.size()}}, small;
    auto split = [&](std::vector<Range>& queue, std::size_t next, std::vector<Range>* smallOut) {
        const Range range = queue[next];
        if (smallOut && range.second - range.first <= kLocalRange) {
            smallOut->push_back(range);
            return;
        }
        const std::size_t middle = middleOf(range);
        order.push_back(middle);
        if (middle > range.first) queue.emplace_back(range.first, middle);
        if (middle + 1 < range.second) queue.emplace_back(middle + 1, range.second);
    };
    for (std::size_t next = 0; next < ranges.size(); ++next) split(ranges, next, &small);
    std::vector<Range> local;
    for (const Range& range : small) {
        local.assign(1, range);
        for (std::size_t next = 0; next < local.size(); ++next) split(local, next, nullptr);
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The Bullet objects were made long before; start loading one a few insertions ahead.
        if (i + kInsertFetchAhead < order.size())
            PrefetchBytes(keyed[order[i + kInsertFetchAhead]].second->object, sizeof(btCollisionObject));
        const PendingInsert& entry = *keyed[order[i]].second;
        InsertStatic(entry.object, entry.trigger);
    }
    // Mixed into an existing tree, the batch still counts towards a rebuild.
    if (!intoEmptyTree) _treeChanges += batch.size();
}

void PhysicsWorld::RemoveObject(btCollisionObject* object) { _dynamics->removeCollisionObject(object); }

void PhysicsWorld::UpdateAabb(btCollisionObject* object) { _dynamics->updateSingleAabb(object); }

void PhysicsWorld::RebalanceIfNeeded() {
    // Bullet rebalances its tree only while it steps bodies; a level built or moved in bulk leaves
    // it lopsided, which makes every ray several times dearer. Rebuild it after many insertions or
    // bulk moves; the odd object moving each frame (a pushed enemy) never triggers it.
    const std::size_t threshold = std::max<std::size_t>(64, _colliders.size() / 8);
    if (_treeChanges < threshold) return;
    RebuildTree();
}

void PhysicsWorld::RebuildTree() {
    // Top-down splits all the way to small groups: Bullet's default finishes groups of up to 128
    // leaves bottom-up, which is cubic in the group size and made a 10,000-tile level's rebuild cost
    // tens of milliseconds.
    for (btDbvt& set : _broadphase->m_sets) set.optimizeTopDown(kBottomUpGroup);
    _treeChanges = 0;
}

void PhysicsWorld::SyncTransforms() {
    while (!_syncQueue.empty()) {
        auto queue = std::move(_syncQueue);
        _syncQueue.clear();
        if (queue.size() >= kBulkMove) _treeChanges += queue.size();
        for (auto& weak : queue) {
            Collider* c = weak.Get();
            if (!c) continue;
            c->_queuedForSync = false;
            if (c->_world == this && c->_syncedVersion != c->transform()->WorldVersion()) c->SyncFromTransform();
        }
    }
    FlushInserts();
    RebalanceIfNeeded();
}

void PhysicsWorld::Step(float seconds) {
    _fixedClock = _stepped ? _fixedClock + seconds : static_cast<double>(_engine.time().time);
    _stepped = true;
    SyncTransforms();
    if (_bodies.empty() || seconds <= 0) return;
    for (Rigidbody* body : _bodies) body->BeforeStep();
    _dynamics->stepSimulation(seconds, 0);  // one step of exactly `seconds`
    // A body's transform write may disable or destroy components; walk a snapshot by handle.
    std::vector<Weak<Rigidbody>> bodies(_bodies.begin(), _bodies.end());
    for (auto& weak : bodies)
        if (Rigidbody* body = weak.Get(); body && body->_world == this) body->AfterStep();
}

void PhysicsWorld::InterpolateBodies() {
    if (_bodies.empty() || !_stepped) return;
    const float step = _engine.time().fixedDeltaTime;
    if (step <= 0) return;
    const float alpha = static_cast<float>(std::clamp((_engine.GameTime() - _fixedClock) / step, 0.0, 1.0));
    std::vector<Weak<Rigidbody>> bodies(_bodies.begin(), _bodies.end());
    for (auto& weak : bodies)
        if (Rigidbody* body = weak.Get(); body && body->_world == this) body->Interpolate(alpha);
}

float PhysicsWorld::ReachFrom(const glm::vec3& origin) const {
    if (_dynamics->getNumCollisionObjects() == 0) return 0.0f;
    btVector3 lo, hi;
    _broadphase->getBroadphaseAabb(lo, hi);
    glm::vec3 far(0.0f);
    for (int axis = 0; axis < 3; ++axis)
        far[axis] = std::max(std::fabs(origin[axis] - lo[axis]), std::fabs(origin[axis] - hi[axis]));
    return glm::length(far) + 1.0f;
}

void PhysicsWorld::CastRay(const glm::vec3& origin, const glm::vec3& direction, float length, std::int32_t layerMask,
                           QueryTriggerInteraction triggers, const RayVisitor& visit) {
    FlushInserts();
    if (_dynamics->getNumCollisionObjects() == 0) return;
    // The broadphase needs a ray of some length; a zero-length query still finds a surface at 0.
    const float reach = std::max(length, 1e-3f);
    RayCandidates candidates(origin, direction, length, layerMask, triggers, visit);
    candidates.m_lambda_max = reach;
    // The broadphase test is widened by Bullet's contact threshold, so rays touching a box's
    // surface or running along it still reach the exact test.
    const btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    _broadphase->rayTest(bullet::ToBt(origin), bullet::ToBt(origin + direction * reach), candidates, -pad, pad);
}

}  // namespace platform
