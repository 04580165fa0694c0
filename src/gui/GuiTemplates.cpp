/*
 * Builds the GUI objects in code instead of loading them. BuildGuiRig creates the pool and its
 * first templates, then the two canvases, and last the manager, which is handed both canvases.
 * Window and backdrop templates share the Stretched helper, so their roots fill whatever parent
 * they are given. The returned rig holds plain pointers and owns none of these objects.
 */
#include "gui/GuiTemplates.h"

#include "gui/Modal.h"
#include "gui/overlay/ScreenMessage.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace kelvane::gui {

namespace {
// The cast is unchecked, so the object must have been created with a RectTransform, as every
// caller here does.
platform::ui::RectTransform* Stretched(platform::GameObject* object) {
    auto* rect = static_cast<platform::ui::RectTransform*>(object->transform());
    rect->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    return rect;
}

platform::GameObject* MakeCanvasObject(const std::string& name, int sortingOrder, glm::vec2 reference) {
    auto* object = platform::GameObject::Create<platform::ui::RectTransform>(name);
    auto* scaler = object->AddComponent<platform::ui::CanvasScaler>();
    scaler->SetReferenceResolution(reference);
    auto* canvas = object->AddComponent<platform::ui::Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    object->AddComponent<platform::ui::GraphicRaycaster>();
    return object;
}
}  // namespace

// The CanvasGroup has to be on the root itself: WindowTemplate fetches it from there into the
// window's m_CanvasGroup.
platform::GameObject* CreateWindowRoot(const std::string& name, platform::Transform* parent) {
    auto* root = platform::GameObject::Create<platform::ui::RectTransform>(name, parent);
    Stretched(root);
    root->AddComponent<platform::ui::CanvasGroup>();
    return root;
}

platform::TemplatePtr ModalTemplate() {
    return platform::Template::Make("Modal", [](platform::Transform* parent) {
        auto* root = platform::GameObject::Create<platform::ui::RectTransform>("Modal", parent);
        Stretched(root);
        auto* image = root->AddComponent<platform::ui::Image>();
        // At alpha 0.6 the backdrop lets 40% of what lies behind show through, so white comes out
        // as 0.4 grey.
        image->SetColor({0.0f, 0.0f, 0.0f, 0.6f});
        auto* button = root->AddComponent<platform::ui::Button>();
        // Without a transition, the button's states leave the dimming colour alone.
        button->SetTransition(platform::ui::Selectable::Transition::None);
        root->AddComponent<Modal>();
        return root;
    });
}

GuiRig BuildGuiRig(const GuiRigDef& def) {
    GuiRig rig;
    platform::ConstructionScope scope;

    auto* poolObject = platform::GameObject::Create("GuiPool");
    rig.pool = poolObject->AddComponent<platform::SpawnPool>("GuiPool");
    platform::GameObject::DontDestroyOnLoad(poolObject);
    // The backdrop and the message overlay are registered before the manager exists, so both can
    // be spawned from its first use; without the overlay's template, the manager's message calls
    // would do nothing.
    rig.pool->AddTemplate(ModalTemplate());
    controllers::RegisterScreenMessage(*rig.pool);  // the message overlay, opened on demand

    auto* staticObject = MakeCanvasObject("StaticCanvas", def.staticSortingOrder, def.referenceResolution);
    staticObject->AddComponent<platform::ui::CanvasGroup>();
    auto* fade = platform::GameObject::Create<platform::ui::RectTransform>("Fade", staticObject->transform());
    Stretched(fade);
    auto* fadeImage = fade->AddComponent<platform::ui::Image>();
    fadeImage->SetColor(platform::ui::Colors::Black);
    auto* fadeGroup = fade->AddComponent<platform::ui::CanvasGroup>();
    // The fade starts fully transparent and lets input through, so the full-screen black image
    // neither hides nor blocks anything until a fade runs.
    fadeGroup->SetAlpha(0.0f);
    fadeGroup->SetBlocksRaycasts(false);
    rig.staticCanvas = staticObject->AddComponent<canvases::StaticCanvas>();
    rig.staticCanvas->fadeCanvasGroup = fadeGroup;

    auto* dynamicObject = MakeCanvasObject("DynamicCanvas", def.dynamicSortingOrder, def.referenceResolution);
    auto* persistent =
        platform::GameObject::Create<platform::ui::RectTransform>("Persistent", dynamicObject->transform());
    Stretched(persistent);
    auto* temporary = platform::GameObject::Create<platform::ui::RectTransform>("Temporary", dynamicObject->transform());
    Stretched(temporary);
    rig.dynamicCanvas = dynamicObject->AddComponent<canvases::DynamicCanvas>();
    rig.dynamicCanvas->_persistentContainer = static_cast<platform::ui::RectTransform*>(persistent->transform());
    rig.dynamicCanvas->_temporaryContainer = static_cast<platform::ui::RectTransform*>(temporary->transform());

    auto* managerObject = platform::GameObject::Create("GuiManager");
    rig.manager = managerObject->AddComponent<GuiManager>();
    // Assigned right after the component is added, since the manager holds only weak references
    // and does not create the canvases.
    rig.manager->_staticCanvas = rig.staticCanvas;
    rig.manager->_dynamicCanvas = rig.dynamicCanvas;
    platform::GameObject::DontDestroyOnLoad(managerObject);
    return rig;
}

}  // namespace kelvane::gui
