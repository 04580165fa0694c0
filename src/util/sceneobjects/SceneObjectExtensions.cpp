/*
 * Places template copies under a parent and walks or clears a transform's children. The GameObject
 * overload resolves its transform and forwards to the Transform overload, which does the placing.
 * Both clearing forms go through GetChildren, whose backward walk by index tolerates children
 * leaving while it runs.
 */
#include "util/sceneobjects/SceneObjectExtensions.h"

#include "platform/Errors.h"
#include "platform/ui/RectTransform.h"

namespace kelvane::utils {

platform::GameObject* SceneObjectExtensions::InstantiateInParent(const platform::TemplatePtr& templ,
                                                                 platform::Transform* parent, bool saveOffests) {
    if (!templ) throw platform::ArgumentNullError("template");
    // Everything is placed before the copy's components are enabled.
    platform::ConstructionScope scope;
    platform::GameObject* copy = templ->Instantiate(parent);
    auto* rect = dynamic_cast<platform::ui::RectTransform*>(copy->transform());
    // Read before the placement below, which would change them; a copy without a rectangle
    // transform gets zeros that are never written back.
    const glm::vec2 offsetMin = rect ? rect->offsetMin() : glm::vec2(0.0f);
    const glm::vec2 offsetMax = rect ? rect->offsetMax() : glm::vec2(0.0f);
    copy->SetActive(true);
    platform::Transform* t = copy->transform();
    // Reparents only if the copy is not already there; the local values are set afterwards,
    // relative to the final parent.
    if (t->parent() != parent) t->SetParent(parent, false);
    t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t->SetLocalPosition(glm::vec3(0.0f));
    t->SetLocalScale(glm::vec3(1.0f));
    // Must come after the position is zeroed, or that write would shift the restored rectangle.
    if (saveOffests && rect) {
        rect->SetOffsetMin(offsetMin);
        rect->SetOffsetMax(offsetMax);
    }
    return copy;
}

platform::GameObject* SceneObjectExtensions::InstantiateInParent(const platform::TemplatePtr& templ,
                                                                 platform::GameObject* parent, bool saveOffests) {
    return InstantiateInParent(templ, parent ? parent->transform() : nullptr, saveOffests);
}

void SceneObjectExtensions::GetChildren(platform::Transform* transform,
                                        const std::function<bool(platform::GameObject*)>& predicate,
                                        const std::function<void(platform::GameObject*)>& action) {
    if (!transform) return;
    // The test precedes the decrement, so three children give 2, 1, 0 and an empty transform never
    // wraps the unsigned index.
    for (std::size_t i = transform->childCount(); i-- > 0;) {
        // If the action at index 4 of five children removes three, two remain: 3 and 2 are skipped
        // and the walk resumes at 1.
        if (i >= transform->childCount()) continue;  // the action removed more than its own child
        platform::Transform* child = transform->GetChild(i);
        platform::GameObject* object = child ? child->gameObject() : nullptr;
        if (!object || object->IsDestroyRequested()) continue;
        if (predicate(object)) action(object);
    }
}

void SceneObjectExtensions::RemoveAllChildren(platform::Transform* transform,
                                              const std::function<bool(platform::GameObject*)>& predicate) {
    GetChildren(transform, predicate, [](platform::GameObject* child) {
        // Detaching first takes the child out of the parent's list without relying on when the
        // destruction happens.
        child->transform()->SetParent(nullptr, false);
        platform::GameObject::Destroy(child);
    });
}

void SceneObjectExtensions::RemoveAllChildren(platform::Transform* transform) {
    // Children already marked for destruction are still passed over by GetChildren, so they are
    // not detached here.
    RemoveAllChildren(transform, [](platform::GameObject*) { return true; });
}

platform::ui::RectTransform* SceneObjectExtensions::GetRectTransform(const platform::GameObject* object) {
    return object ? dynamic_cast<platform::ui::RectTransform*>(object->transform()) : nullptr;
}

}  // namespace kelvane::utils
