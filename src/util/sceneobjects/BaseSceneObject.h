#pragma once
// BaseSceneObject: a component that caches the parts of its own scene object -- the object, its
// transform, character controller, animator and physics body. Each accessor looks the part up on
// first use, and again whenever the cached one has been destroyed. RectTransform() is the transform
// as a rectangle transform, or null for a plain transform. When created it silences the warnings of
// the animator on its object, if there is one.
#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class Animator;
class CharacterController;
class GameObject;
class Rigidbody;
class Transform;
namespace ui {
class RectTransform;
}
}  // namespace platform

namespace kelvane::utils {

class BaseSceneObject : public platform::Component {
public:
    platform::GameObject* CachedGameObject();
    platform::Transform* CachedTransform();
    platform::CharacterController* CachedCharacterController();
    platform::Animator* CachedAnimator();
    platform::Rigidbody* CachedRigidbody();
    platform::ui::RectTransform* RectTransform();

protected:
    void Awake() override;

private:
    platform::Weak<platform::GameObject> m_GameObject;
    platform::Weak<platform::Transform> m_Transform;
    platform::Weak<platform::CharacterController> m_CharacterController;
    platform::Weak<platform::Animator> m_Animator;
    platform::Weak<platform::Rigidbody> m_Rigidbody;
};

}  // namespace kelvane::utils
