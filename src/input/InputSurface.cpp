/*
 * Creates one child object whose image and trigger together turn a rectangle into a source of
 * pointer events; the caller gets the image back.
 */
#include "input/InputSurface.h"

#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/ui/PointerEventTrigger.h"
#include "platform/ui/RectTransform.h"

namespace tarnwick::common::input {

platform::ui::Image* CreateInputSurface(platform::Transform* canvas, std::string name) {
    if (!canvas) throw platform::ArgumentNullError("canvas");
    auto* object = platform::GameObject::Create<platform::ui::RectTransform>(std::move(name), canvas);
    // The cast holds because the object was created with RectTransform as its transform type.
    static_cast<platform::ui::RectTransform*>(object->transform())->Stretch();
    auto* image = object->AddComponent<platform::ui::Image>();
    image->SetColor(platform::ui::Colors::Clear);  // rays ignore alpha: invisible yet hit
    image->SetRaycastTarget(true);
    object->AddComponent<platform::ui::PointerEventTrigger>();
    return image;
}

}  // namespace tarnwick::common::input
