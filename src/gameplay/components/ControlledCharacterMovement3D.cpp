/*
 * Splits joystick movement between two clocks: the frame tick stores a direction and a strength,
 * and the fixed step turns them into body velocities. The strength is observable, so its drop to
 * zero also reaches a subscription held for each entity, which stops that body outside the fixed
 * step. The base system registers entities only after OnSystemEnable completes.
 */
#include "gameplay/components/ControlledCharacterMovement3D.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "contracts/CInput.h"
#include "core/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/scene3d/Camera.h"

namespace tarnwick::common {

void CControlledCharacterMovement3D::Awake() { RB = GetComponent<platform::Rigidbody>(); }

void CControlledCharacterMovement3D::Reset() {
    if (platform::Rigidbody* body = RB.Get()) {
        body->SetInterpolation(platform::RigidbodyInterpolation::Interpolate);
        body->SetConstraints(platform::kFreezeRotation);
    }
}

platform::Task<> ESControlledCharacterMovement3D::OnSystemEnable() {
    // Awaited before the tick subscription below, because ReadInput uses _input without a null
    // check.
    _input = co_await Modules::All().ResolveAsync<input::CInput>();
    TakeCameraTransform();
    _levelPlaneNormal = glm::vec3(0.0f, -1.0f, 0.0f);
    LifetimeDisposables.Add(platform::Engine::Current().OnUpdateTick().Subscribe([this](const float&) { ReadInput(); }));
}

void ESControlledCharacterMovement3D::TakeCameraTransform() {
    platform::Camera* camera = platform::Camera::main();
    _cameraTransform = camera ? camera->transform() : nullptr;
}

void ESControlledCharacterMovement3D::ReadInput() {
    glm::vec2 j(0.0f);
    if (UseStaticJoystick && _input->StaticJoystickInputActive.Value())
        j = _input->CurrentStaticJoystickInput.Value();
    else if (_input->DynamicJoystickInputActive.Value())
        j = _input->CurrentDynamicJoystickInput.Value();

    if (j == glm::vec2(0.0f)) {
        _currentInputDirection = glm::vec3(0.0f);
        _currentInputStrength.Set(0.0f);
        return;
    }
    // Without a camera the stick reads as seen from straight above: up is +z.
    const platform::Transform* camera = _cameraTransform.Get();
    // With a camera pitched 45 degrees down, stick (0, 1) becomes about (0, 0.71, 0.71);
    // flattening leaves (0, 0, 0.71), normalised to (0, 0, 1). The normal enters twice, so its
    // sign does not matter.
    const glm::vec3 world = camera ? camera->TransformDirection(glm::vec3(j.x, j.y, 0.0f)) : glm::vec3(j.x, 0.0f, j.y);
    const glm::vec3 flat = world - _levelPlaneNormal * glm::dot(world, _levelPlaneNormal);
    const float length = glm::length(flat);
    _currentInputDirection = length > 0.0f ? flat / length : glm::vec3(0.0f);
    // Taken from the stick, not the flattened vector, so camera pitch does not slow the character.
    // A corner input (1, 1) of length 1.41 counts as 1.
    _currentInputStrength.Set(std::clamp(glm::length(j), 0.0f, 1.0f));
}

void ESControlledCharacterMovement3D::OnEntityRegistered(CControlledCharacterMovement3D* entity,
                                                         platform::DisposableBag& entityDisposables) {
    // Taken again for each entity, as the main camera may have changed since the system was
    // enabled.
    TakeCameraTransform();
    platform::Weak<CControlledCharacterMovement3D> weak(entity);
    entityDisposables.Add(_currentInputStrength.AsStream()
                              .Where([](const float& strength) { return strength == 0.0f; })
                              .Subscribe([weak](const float&) {
                                  CControlledCharacterMovement3D* target = weak.Get();
                                  platform::Rigidbody* body = target ? target->RB.Get() : nullptr;
                                  if (!body) return;
                                  const glm::vec3 v = body->velocity();
                                  // A rise of 3 becomes 0, while a fall of -5 stays -5.
                                  body->SetVelocity(glm::vec3(0.0f, std::min(v.y, 0.0f), 0.0f));
                              }));
}

void ESControlledCharacterMovement3D::OnEntityUnregistered(CControlledCharacterMovement3D* entity) {
    // Unlike a stick release, this keeps a rise too.
    if (platform::Rigidbody* body = entity->RB.Get()) body->SetVelocity(glm::vec3(0.0f, body->velocity().y, 0.0f));
}

void ESControlledCharacterMovement3D::OnFixedUpdate(const std::vector<CControlledCharacterMovement3D*>& entities) {
    const float strength = _currentInputStrength.Value();
    for (CControlledCharacterMovement3D* entity : entities) {
        platform::Rigidbody* body = entity->RB.Get();
        if (!body) continue;
        body->AddForce(glm::vec3(0.0f, -entity->ConstatntDownwardForce, 0.0f));
        glm::vec3 horizontal(0.0f);
        if (strength != 0.0f) {
            float speed = strength * entity->BaseVelocity;
            for (float multiplier : entity->VelocityMultipliers) speed *= multiplier;
            // Strength 0.5, base 10 and multipliers 2 and 1.5 give 15; a cap of 12 makes it 12.
            if (entity->MaxVelocity > 0.0f) speed = std::clamp(speed, 0.0f, entity->MaxVelocity);
            const float length = glm::length(_currentInputDirection);
            horizontal = length > 0.0f ? _currentInputDirection / length * speed : glm::vec3(0.0f);
            const glm::vec3 facing(horizontal.x, 0.0f, horizontal.z);
            if (entity->RotateInMovememntDirection && glm::length(facing) > 0.0f)
                entity->transform()->SetRotation(platform::LookRotation(facing));
        }
        // Sideways speed is overwritten even at zero strength, so outside pushes do not last; y is
        // written back to keep the fall that has built up.
        body->SetVelocity(glm::vec3(horizontal.x, body->velocity().y, horizontal.z));
    }
}

}  // namespace tarnwick::common
