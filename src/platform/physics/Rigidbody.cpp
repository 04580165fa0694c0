/*
 * Couples a Transform to a Bullet rigid body. PhysicsWorld registers the body and calls the step
 * hooks: BeforeStep pushes an outside move of the transform into Bullet, AfterStep writes the
 * simulated pose back, and Interpolate shows a blend of the last two steps. BeforeStep and
 * WriteTransform share _writtenVersion, which tells the body's own writes from moves made by
 * others. The setters for mass, drag, gravity, kinematic mode and constraints store their value
 * and go through ApplySettings, which takes the body out of the Bullet world, configures it and
 * adds it again.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

namespace {
// Strict test on each axis: a difference of 0.000005 counts as equal, 0.0001 does not, and NaN
// never does.
bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(1e-5f))); }
}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // The world keeps raw pointers to its bodies, so one that is still registered has to leave
    // before its memory goes.
    if (_world) _world->Remove(this);
}

void Rigidbody::SetMass(float mass) {
    // The negated comparison also rejects NaN; infinity needs its own test. Zero must stay out
    // because Bullet takes mass 0 to mean an immovable body.
    if (!(mass > 0) || !std::isfinite(mass))
        throw OutOfRangeError("Rigidbody mass must be positive, got " + std::to_string(mass));
    _mass = mass;
    ApplySettings();
}

void Rigidbody::SetDrag(float drag) {
    // A negated range test, so that NaN is rejected as well.
    if (!(drag >= 0 && drag <= 1))
        throw OutOfRangeError("Rigidbody drag must be within 0..1, got " + std::to_string(drag));
    _drag = drag;
    ApplySettings();
}

void Rigidbody::SetUseGravity(bool use) {
    _useGravity = use;
    ApplySettings();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (_isKinematic == kinematic) return;
    _isKinematic = kinematic;
    ApplySettings();
}

void Rigidbody::SetConstraints(unsigned constraints) {
    // Bits outside the six axis flags are dropped: 3 becomes 2, which is kFreezePositionX.
    _constraints = constraints & kFreezeAll;
    ApplySettings();
}

glm::vec3 Rigidbody::velocity() const { return _world ? bullet::ToGlm(_body->getLinearVelocity()) : glm::vec3(0.0f); }

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    if (!_world || _isKinematic) return;
    // The linear factor is 0 on frozen axes, so with Y frozen a velocity of (1, 2, 3) is stored as
    // (1, 0, 3). Bullet does not move a sleeping body, hence the forced wake-up that follows.
    _body->setLinearVelocity(bullet::ToBt(velocity) * _body->getLinearFactor());
    _body->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    return _world ? bullet::ToGlm(_body->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity) {
    if (!_world || _isKinematic) return;
    _body->setAngularVelocity(bullet::ToBt(velocity) * _body->getAngularFactor());
    _body->activate(true);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!_world || _isKinematic) return;
    const btVector3 f = bullet::ToBt(force);
    // Bullet divides forces and impulses by the mass, so the modes that ignore mass multiply by it
    // first: an acceleration of 3 on a mass of 2 becomes a force of 6, which gives 3 again.
    switch (mode) {
        case ForceMode::Force: _body->applyCentralForce(f); break;
        case ForceMode::Acceleration: _body->applyCentralForce(f * _mass); break;
        case ForceMode::Impulse: _body->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: _body->applyCentralImpulse(f * _mass); break;
    }
    _body->activate(true);
}

glm::vec3 Rigidbody::position() const {
    return _world ? bullet::ToGlm(_body->getWorldTransform().getOrigin()) : transform()->position();
}

glm::quat Rigidbody::rotation() const {
    return _world ? bullet::ToGlm(_body->getWorldTransform().getRotation()) : transform()->rotation();
}

bool Rigidbody::IsSleeping() const { return _world && !_isKinematic && !_body->isActive(); }

void Rigidbody::WakeUp() {
    if (_world) _body->activate(true);
}

void Rigidbody::OnEnable() { PhysicsWorld::Current().Add(this); }

void Rigidbody::OnDisable() {
    if (_world) _world->Remove(this);
}

void Rigidbody::CreateBody() {
    Transform* t = transform();
    _currentPosition = _previousPosition = t->position();
    _currentRotation = _previousRotation = glm::normalize(t->rotation());
    // The body starts with an empty compound and no inertia; RebuildShape and ApplySettings supply
    // the children, inertia and flags. It has no motion state, so poses go directly through its
    // world transform.
    _shape = std::make_unique<btCompoundShape>(false);
    btRigidBody::btRigidBodyConstructionInfo info(_mass, nullptr, _shape.get());
    info.m_startWorldTransform = bullet::ToBt(_currentPosition, _currentRotation);
    _body = std::make_unique<btRigidBody>(info);
    _body->setUserPointer(this);
    _body->setUserIndex(bullet::kOwnerBody);
    // Keeps addRigidBody from giving the body the world's gravity, which would defeat useGravity;
    // ApplySettings sets gravity per body instead.
    _body->setFlags(_body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    _shownPosition = _currentPosition;
    _shownRotation = _currentRotation;
    t->localToWorldMatrix();
    _writtenVersion = t->WorldVersion();
}

void Rigidbody::Attach(Collider* collider) {
    collider->_body = this;
    _colliders.push_back(collider);
    // RebuildShape reads the collider's world centre and half extents, so the sync comes first.
    collider->SyncFromTransform();
    RebuildShape();
}

void Rigidbody::Detach(Collider* collider) {
    _colliders.erase(std::remove(_colliders.begin(), _colliders.end(), collider), _colliders.end());
    // The old compound points at this collider's shape, so that shape is freed only after the
    // rebuild has replaced the compound.
    RebuildShape();
    collider->_body = nullptr;
    collider->_shape.reset();
}

void Rigidbody::ColliderMoved(Collider* collider) {
    if (!_body) return;
    Transform* t = transform();
    // Measured in body space, the offset of a collider that merely travels or turns with the body
    // stays the same. Only a real change of offset or size goes on to the costly rebuild.
    const glm::vec3 offset = glm::conjugate(glm::normalize(t->rotation())) * (collider->_worldCenter - t->position());
    if (Near(offset, collider->_childOffset) && Near(collider->_worldHalfExtents, collider->_childHalfExtents)) return;
    RebuildShape();
}

void Rigidbody::RebuildShape() {
    if (!_world || !_body) return;
    Transform* t = transform();
    const glm::quat toBody = glm::conjugate(glm::normalize(t->rotation()));
    const glm::vec3 origin = t->position();
    auto shape = std::make_unique<btCompoundShape>(false, static_cast<int>(_colliders.size()));
    std::vector<std::unique_ptr<btCollisionShape>> children;
    children.reserve(_colliders.size());
    for (Collider* c : _colliders) {
        // The world offset is turned back by the body's rotation. With the body at (1, 0, 0)
        // turned 90 degrees about Z, a collider centred at (3, 0, 0) gets (0, -2, 0).
        c->_childOffset = toBody * (c->_worldCenter - origin);
        c->_childHalfExtents = c->_worldHalfExtents;
        children.push_back(c->MakeChildShape());
        btTransform local;
        local.setIdentity();
        local.setOrigin(bullet::ToBt(c->_childOffset));
        shape->addChildShape(local, children.back().get());
    }
    const bool inWorld = _body->isInWorld();
    // Leaving the world makes Bullet drop the contact pairs it cached for the old shape.
    // ApplySettings adds the body again at the end.
    if (inWorld) _world->dynamics().removeRigidBody(_body.get());
    _body->setCollisionShape(shape.get());
    // The old compound refers to the old children, so it goes first.
    _shape = std::move(shape);
    // A compound does not own its children, so each collider keeps its own; this assignment frees
    // the previous one.
    for (std::size_t i = 0; i < _colliders.size(); ++i) _colliders[i]->_shape = std::move(children[i]);
    ApplySettings();
}

void Rigidbody::ApplySettings() {
    if (!_world || !_body) return;
    auto& dynamics = _world->dynamics();
    // Bullet picks the collision group and mask when a body is added, from its static and
    // kinematic flags, so a change of mode needs the removal and the new add.
    if (_body->isInWorld()) dynamics.removeRigidBody(_body.get());
    int flags =
        _body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                       btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // The no-contact flag covers the whole body, so a single solid collider keeps it solid. The
    // empty check matters because all_of is true for an empty list.
    const bool allTriggers = !_colliders.empty() && std::all_of(_colliders.begin(), _colliders.end(),
                                                                [](Collider* c) { return c->isTrigger(); });
    if (allTriggers) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (_isKinematic) {
        // Mass 0 makes Bullet set the static flag, so the collision flags are written after it.
        _body->setMassProps(0, btVector3(0, 0, 0));
        // Not static: Bullet then derives a kinematic body's velocity from its moves.
        _body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        _body->forceActivationState(DISABLE_DEACTIVATION);
        _body->setLinearVelocity(btVector3(0, 0, 0));
        _body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (_shape->getNumChildShapes() > 0) {
            _shape->calculateLocalInertia(_mass, inertia);
        } else {
            // With no children there is no shape to derive inertia from. A mass of 2 gives 0.2 on
            // each axis.
            const float sphere = 0.4f * _mass * 0.25f;  // a solid ball of radius 0.5
            inertia = btVector3(sphere, sphere, sphere);
        }
        _body->setCollisionFlags(flags);
        _body->setMassProps(_mass, inertia);
        // The state has to be forced: a plain change is ignored while DISABLE_DEACTIVATION from
        // kinematic mode is in place.
        _body->forceActivationState(ACTIVE_TAG);
        _body->activate(true);
    }
    _body->setDamping(_drag, 0.05f);
    auto axisFactor = [this](unsigned frozen) { return (_constraints & frozen) ? 0.0f : 1.0f; };
    _body->setLinearFactor(
        btVector3(axisFactor(kFreezePositionX), axisFactor(kFreezePositionY), axisFactor(kFreezePositionZ)));
    _body->setAngularFactor(
        btVector3(axisFactor(kFreezeRotationX), axisFactor(kFreezeRotationY), axisFactor(kFreezeRotationZ)));
    _body->updateInertiaTensor();
    dynamics.addRigidBody(_body.get());
    // Comes after the mass is set, since Bullet turns the acceleration into a force using the
    // current mass.
    _body->setGravity(_useGravity && !_isKinematic ? bullet::ToBt(_world->gravity()) : btVector3(0, 0, 0));
}

void Rigidbody::BeforeStep() {
    Transform* t = transform();
    // A matching version means that the last write was the body's own, so Bullet's pose stands.
    if (!_isKinematic && t->WorldVersion() == _writtenVersion) return;
    // Moved by someone else (or kinematic): the body takes the transform's pose.
    const glm::vec3 p = t->position();
    const glm::quat q = glm::normalize(t->rotation());
    _body->setWorldTransform(bullet::ToBt(p, q));
    if (!_isKinematic) {
        // A teleport must not look like motion, so both the interpolation pose and the blend
        // history jump too. A kinematic body keeps its old interpolation pose, from which Bullet
        // works out its velocity.
        _body->setInterpolationWorldTransform(_body->getWorldTransform());
        _body->activate(true);
        _previousPosition = _currentPosition = _shownPosition = p;
        _previousRotation = _currentRotation = _shownRotation = q;
    }
    _world->UpdateAabb(_body.get());
    _writtenVersion = t->WorldVersion();
}

void Rigidbody::AfterStep() {
    if (_isKinematic) return;
    const btTransform& pose = _body->getWorldTransform();
    _previousPosition = _currentPosition;
    _previousRotation = _currentRotation;
    _currentPosition = bullet::ToGlm(pose.getOrigin());
    _currentRotation = glm::normalize(bullet::ToGlm(pose.getRotation()));
    WriteTransform(_currentPosition, _currentRotation);
}

void Rigidbody::Interpolate(float alpha) {
    if (_isKinematic || _interpolation != RigidbodyInterpolation::Interpolate) return;
    // With alpha 0.25, a step from x = 0 to x = 4 shows x = 1. Only the transform changes; the
    // Bullet body stays at the simulated pose.
    WriteTransform(glm::mix(_previousPosition, _currentPosition, alpha),
                   glm::slerp(_previousRotation, _currentRotation, alpha));
}

void Rigidbody::WriteTransform(const glm::vec3& position, const glm::quat& rotation) {
    // A resting body leaves its transform (and the colliders below it) untouched.
    if (position == _shownPosition && rotation == _shownRotation && _writtenVersion == transform()->WorldVersion())
        return;
    _shownPosition = position;
    _shownRotation = rotation;
    Transform* t = transform();
    t->SetPosition(position);
    t->SetRotation(rotation);
    t->localToWorldMatrix();  // re-arms change detection, so a later outside move bumps the version
    _writtenVersion = t->WorldVersion();
}

}  // namespace platform
