#pragma once
// SceneObjectExtensions: copying templates under a parent, walking and clearing children.
//   InstantiateInParent(template, parent, saveOffests)
//       builds a copy of `template`, activates it and puts it under `parent` with identity local
//       rotation, zero local position and unit scale. With saveOffests the copy keeps the lower-left
//       and upper-right rectangle offsets the template gave it (the zero position would move them).
//       The copy's components are enabled once it is in place. The typed form returns the
//       component T of the copy (null without one).
//   GetChildren(transform, predicate, action)
//       for the children of `transform`, last to first, calls action(child) for each live child
//       object the predicate accepts; the action may remove or destroy the child it is given.
//       Null transform: nothing. The typed form passes the child's component T, skipping children
//       without one.
//   RemoveAllChildren(transform[, predicate])  detaches and destroys the (accepted) children.
//   GetRectTransform(object)  the object's transform as a rectangle transform, or null.
#include <functional>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/pool/Template.h"

namespace platform::ui {
class RectTransform;
}

namespace kelvane::utils {

struct SceneObjectExtensions {
    static platform::GameObject* InstantiateInParent(const platform::TemplatePtr& templ, platform::Transform* parent,
                                                     bool saveOffests);
    static platform::GameObject* InstantiateInParent(const platform::TemplatePtr& templ, platform::GameObject* parent,
                                                     bool saveOffests);
    template <class T>
    static T* InstantiateInParent(const platform::TemplatePtr& templ, platform::Transform* parent, bool saveOffests) {
        platform::GameObject* copy = InstantiateInParent(templ, parent, saveOffests);
        return copy ? copy->GetComponent<T>() : nullptr;
    }

    static void GetChildren(platform::Transform* transform, const std::function<bool(platform::GameObject*)>& predicate,
                            const std::function<void(platform::GameObject*)>& action);
    template <class T>
    static void GetChildren(platform::Transform* transform, const std::function<bool(T*)>& predicate,
                            const std::function<void(T*)>& action) {
        GetChildren(
            transform, [](platform::GameObject*) { return true; },
            [&](platform::GameObject* object) {
                if (T* component = object->GetComponent<T>(); component && predicate(component)) action(component);
            });
    }

    static void RemoveAllChildren(platform::Transform* transform,
                                  const std::function<bool(platform::GameObject*)>& predicate);
    static void RemoveAllChildren(platform::Transform* transform);

    static platform::ui::RectTransform* GetRectTransform(const platform::GameObject* object);
};

}  // namespace kelvane::utils
