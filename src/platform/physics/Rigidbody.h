#pragma once
// Rigidbody: a simulated body for its GameObject. While enabled on an active object it carries
// the object's colliders as one compound shape and is stepped in the engine's fixed step; the
// object's transform then follows the body (blended between the last two steps in each frame
// when interpolation is on). Moving the transform yourself teleports the body there. A kinematic
// body is not simulated: it follows its transform and pushes dynamic bodies.
#include <cstdint>
#include <memory>
#include <vector>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"

class btRigidBody;
class btCompoundShape;

namespace platform {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,           // newtons, applied over the coming step (mass matters)
    Acceleration,    // units/s², applied over the coming step (mass ignored)
    Impulse,         // newton-seconds, at once (mass matters)
    VelocityChange,  // units/s, at once (mass ignored)
};

// Axes the simulation leaves alone.
enum RigidbodyConstraints : unsigned {
    kConstraintsNone = 0,
    kFreezePositionX = 1u << 1,
    kFreezePositionY = 1u << 2,
    kFreezePositionZ = 1u << 3,
    kFreezeRotationX = 1u << 4,
    kFreezeRotationY = 1u << 5,
    kFreezeRotationZ = 1u << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

enum class RigidbodyInterpolation { None, Interpolate };

class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    // Kilograms; must be positive (OutOfRangeError otherwise).
    float mass() const { return _mass; }
    void SetMass(float mass);
    // Linear damping per second, 0 or more.
    float drag() const { return _drag; }
    void SetDrag(float drag);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    unsigned constraints() const { return _constraints; }
    void SetConstraints(unsigned constraints);
    RigidbodyInterpolation interpolation() const { return _interpolation; }
    void SetInterpolation(RigidbodyInterpolation interpolation) { _interpolation = interpolation; }

    // Units per second; radians per second. Zero while the body is not in the world.
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& velocity);
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // The simulated pose (the transform may show an interpolated one).
    glm::vec3 position() const;
    glm::quat rotation() const;
    bool IsSleeping() const;
    void WakeUp();

    // The colliders of this object that the body carries.
    const std::vector<Collider*>& AttachedColliders() const { return _colliders; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;

    void CreateBody();
    void Attach(Collider* collider);
    void Detach(Collider* collider);
    void RebuildShape();
    // An attached collider's world box changed: rebuild the shape when its size or offset did.
    void ColliderMoved(Collider* collider);
    void ApplySettings();
    // Physics step hooks (called by the world).
    void BeforeStep();
    void AfterStep();
    void Interpolate(float alpha);
    void WriteTransform(const glm::vec3& position, const glm::quat& rotation);

    PhysicsWorld* _world = nullptr;
    std::size_t _worldIndex = 0;
    float _mass = 1.0f;
    float _drag = 0.0f;
    bool _useGravity = true;
    bool _isKinematic = false;
    unsigned _constraints = kConstraintsNone;
    RigidbodyInterpolation _interpolation = RigidbodyInterpolation::None;
    std::vector<Collider*> _colliders;  // attached colliders of this object (they detach themselves)
    std::unique_ptr<btCompoundShape> _shape;
    std::unique_ptr<btRigidBody> _body;
    std::uint64_t _writtenVersion = 0;  // transform version after our own last write
    glm::vec3 _previousPosition{0.0f}, _currentPosition{0.0f};
    glm::quat _previousRotation{1, 0, 0, 0}, _currentRotation{1, 0, 0, 0};
    glm::vec3 _shownPosition{0.0f};  // the pose last written to the transform
    glm::quat _shownRotation{1, 0, 0, 0};
};

}  // namespace platform
