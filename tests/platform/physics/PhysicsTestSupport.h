/*
 * Creates a game object with a box collider in one call and returns the collider, through which a
 * test reaches its object.
 */
#pragma once
// Small builders shared by the physics tests.
#include <string>

#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"

namespace physics_test {

inline platform::BoxCollider* MakeBox(const std::string& name, const glm::vec3& position,
                                      int layer = platform::LayerMask::kDefault, const glm::vec3& size = glm::vec3(1.0f),
                                      platform::Transform* parent = nullptr) {
    auto* go = platform::GameObject::Create(name, parent);
    go->SetLayer(layer);
    // The parent is already attached, so this places the box in world space, not relative to the
    // parent.
    go->transform()->SetPosition(position);
    auto* box = go->AddComponent<platform::BoxCollider>();
    box->SetSize(size);
    return box;
}

}  // namespace physics_test
