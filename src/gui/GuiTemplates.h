#pragma once
// Window templates and the GUI scene rig.
//
// Registering a window class (one call per class, at start-up, before it is first shown):
//   kelvane::gui::RegisterWindow<LobbyScreen>(*pool, [](LobbyScreen& w, platform::GameObject& root) {
//       w._animationType = GuiController::AnimationType::CrossFade;   // authored values
//       auto* play = platform::GameObject::Create<platform::ui::RectTransform>("Play", root.transform());
//       ...                                                             // content, references
//   });
// The template is named by the class's short name ("LobbyScreen"), as the manager looks it up. Its
// root is a RectTransform stretched over the parent, with a CanvasGroup (the window's fade group)
// and the window component; `build` runs before anything in the copy is enabled.
//
// BuildGuiRig() makes the scene side: the static canvas (with its full-screen fade group), the
// dynamic canvas with its two containers, the pool "GuiPool" holding the "Modal" backdrop
// template, and the GuiManager. All of it survives scene loads.
#include <functional>
#include <string>

#include "gui/GuiManager.h"
#include "gui/GuiType.h"
#include "gui/canvases/CanvasBase.h"
#include "platform/GameObject.h"
#include "platform/pool/SpawnPool.h"
#include "platform/pool/Template.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace kelvane::gui {

// The root every window template starts from: a stretched rectangle with a canvas group.
platform::GameObject* CreateWindowRoot(const std::string& name, platform::Transform* parent);

template <class T>
platform::TemplatePtr WindowTemplate(std::function<void(T& window, platform::GameObject& root)> build = nullptr) {
    const std::string name = GuiType::Of<T>().shortName;
    return platform::Template::Make(name, [name, build](platform::Transform* parent) {
        platform::GameObject* root = CreateWindowRoot(name, parent);
        T* window = root->AddComponent<T>();
        window->m_CanvasGroup = root->GetComponent<platform::ui::CanvasGroup>();
        if (build) build(*window, *root);
        return root;
    });
}

// Adds the template to `pool` with `preload` idle copies.
template <class T>
platform::TemplatePtr RegisterWindow(platform::SpawnPool& pool,
                                     std::function<void(T& window, platform::GameObject& root)> build = nullptr,
                                     int preload = 1) {
    auto templ = WindowTemplate<T>(std::move(build));
    pool.AddTemplate(templ, preload);
    return templ;
}

// The backdrop: a full-screen, half-dark image with a button that closes the dialog above it.
platform::TemplatePtr ModalTemplate();

struct GuiRigDef {
    int staticSortingOrder = 0;
    int dynamicSortingOrder = 10;
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
};

struct GuiRig {
    canvases::StaticCanvas* staticCanvas = nullptr;
    canvases::DynamicCanvas* dynamicCanvas = nullptr;
    platform::SpawnPool* pool = nullptr;
    GuiManager* manager = nullptr;
};

GuiRig BuildGuiRig(const GuiRigDef& def = {});

}  // namespace kelvane::gui
