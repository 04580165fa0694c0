/*
 * Looks up parts of the component's own scene object on demand and remembers them through weak
 * references, so the cache neither owns a part nor returns a destroyed one.
 */
#include "util/sceneobjects/BaseSceneObject.h"

#include "platform/GameObject.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene3d/Animator.h"
#include "platform/ui/RectTransform.h"

namespace kelvane::utils {

namespace {
template <class T>
T* Cached(platform::Weak<T>& cache, const platform::Component& owner) {
    // A part that was not found leaves the cache empty, so the next call searches again and can
    // find one added later.
    if (T* live = cache.Get()) return live;
    T* found = owner.GetComponent<T>();
    cache = found;
    return found;
}
}  // namespace

platform::GameObject* BaseSceneObject::CachedGameObject() {
    if (auto* live = m_GameObject.Get()) return live;
    m_GameObject = gameObject();
    return m_GameObject.Get();
}

platform::Transform* BaseSceneObject::CachedTransform() {
    if (auto* live = m_Transform.Get()) return live;
    m_Transform = transform();
    return m_Transform.Get();
}

platform::CharacterController* BaseSceneObject::CachedCharacterController() {
    return Cached(m_CharacterController, *this);
}

platform::Animator* BaseSceneObject::CachedAnimator() { return Cached(m_Animator, *this); }

platform::Rigidbody* BaseSceneObject::CachedRigidbody() { return Cached(m_Rigidbody, *this); }

platform::ui::RectTransform* BaseSceneObject::RectTransform() {
    // The cast gives null both for a plain transform and for a missing one.
    return dynamic_cast<platform::ui::RectTransform*>(CachedTransform());
}

void BaseSceneObject::Awake() {
    // An animator added after this point keeps its warnings. A derived class that overrides Awake
    // must call this version to keep the effect.
    if (auto* animator = CachedAnimator()) animator->SetLogWarnings(false);
}

}  // namespace kelvane::utils
