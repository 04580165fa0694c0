#pragma once
// Joystick character movement on the entity framework (entities/EntitySystem.h).
//   CControlledCharacterMovement3D  on a character with a Rigidbody: speeds and switches.
//   ESControlledCharacterMovement3D reads the joysticks of CInput every frame and drives the bodies
//                                   every fixed step.
// Every frame the joystick input j is the static joystick's (when UseStaticJoystick and it is
// active), else the dynamic one's (when active), else none. Its direction is taken through the main
// camera's rotation into the world and flattened onto the level plane; its strength is |j| clamped
// to 0..1. Every fixed step each body is pushed down by ConstatntDownwardForce and, while the stick
// is deflected, moves horizontally at strength x BaseVelocity x each VelocityMultipliers entry
// (capped to MaxVelocity when that is positive), facing its motion; its vertical speed is kept.
// Releasing the stick stops the horizontal motion and cuts off a rise at once (a fall goes on).
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "gameplay/components/entities/EntitySystem.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace tarnwick::common::input {
class CInput;
}

namespace tarnwick::common {

class CControlledCharacterMovement3D final : public entities::EntityComponent<CControlledCharacterMovement3D> {
public:
    float BaseVelocity = 10.0f;  // units per second at full deflection
    float MaxVelocity = 0.0f;    // units per second; 0 or less: no cap
    bool RotateInMovememntDirection = true;
    float ConstatntDownwardForce = 30.0f;    // newtons, every fixed step
    platform::Weak<platform::Rigidbody> RB;  // the body on the same object, taken when created
    std::vector<float> VelocityMultipliers;  // applied in order; other code adds to them

    // What the authoring tool does when the component is first added: the body interpolates and
    // does not rotate.
    void Reset();

protected:
    void Awake() override;
};

class ESControlledCharacterMovement3D final : public entities::EntitySystem<CControlledCharacterMovement3D> {
public:
    bool UseStaticJoystick = false;  // authored

    const glm::vec3& CurrentInputDirection() const { return _currentInputDirection; }
    const platform::ObservableValue<float>& CurrentInputStrength() const { return _currentInputStrength; }

protected:
    platform::Task<> OnSystemEnable() override;
    void OnEntityRegistered(CControlledCharacterMovement3D* entity, platform::DisposableBag& entityDisposables) override;
    void OnEntityUnregistered(CControlledCharacterMovement3D* entity) override;
    void OnFixedUpdate(const std::vector<CControlledCharacterMovement3D*>& entities) override;

private:
    void TakeCameraTransform();
    void ReadInput();

    std::shared_ptr<input::CInput> _input;
    platform::Weak<platform::Transform> _cameraTransform;
    glm::vec3 _levelPlaneNormal{0.0f, -1.0f, 0.0f};
    glm::vec3 _currentInputDirection{0.0f};
    platform::ObservableValue<float> _currentInputStrength{0.0f};
};

}  // namespace tarnwick::common
