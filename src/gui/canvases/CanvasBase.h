#pragma once
// The two long-lived canvases of the interface.
//   CanvasBase     takes its object's rectangle transform, canvas scaler and canvas when created.
//                  Without a scaler it logs "No CanvasScaler found" and stays scene-bound;
//                  otherwise the object survives scene loads. From its start on, a
//                  constant-pixel-size scaler gets FitScaleFactor of the screen, again after every
//                  change of the screen (a resized window, a turned device).
//   StaticCanvas   the root of every window and the backdrop, carrying the full-screen fade group.
//                  Its sorting order is the base of dialog canvases. Every frame it makes the
//                  interface non-interactive while some window animator plays its "Open" or
//                  "Close" state (or while SetInputBlock(true) holds); in a frame where its child
//                  count changed it only rebuilds the list of those animators. A second
//                  StaticCanvas destroys its own object.
//   DynamicCanvas  two containers for loose interface elements; the latest one is Instance.
#include <vector>

#include <glm/vec2.hpp>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/ui/Rect.h"

namespace platform {
class Animator;
namespace ui {
class Canvas;
class CanvasGroup;
class CanvasScaler;
class RectTransform;
}  // namespace ui
}  // namespace platform

namespace kelvane::gui::canvases {

class CanvasBase : public platform::Component {
public:
    platform::ui::RectTransform* CanvasRectTransform() const { return _canvasTransform.Get(); }
    platform::ui::Rect CanvasRect() const;
    platform::ui::Canvas* CanvasObject() const { return _canvasObject.Get(); }
    platform::ui::CanvasScaler* CanvasScaler() const { return _canvasScaler.Get(); }
    // The constant-pixel-size mode.
    int GetUiScaleMode() const { return 0; }

    // The interface is laid out for a 1080 x 1920 portrait screen (canvas units).
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;
    // Canvas units to pixels for a screen of that size: the width / 1080 on a portrait screen at
    // least as tall as the reference, the height / 1920 on anything wider (landscape, tablets), so
    // the whole reference layout always fits on the screen.
    static float FitScaleFactor(float screenWidth, float screenHeight);

protected:
    void Awake() override;
    void Start() override;
    // The steps every canvas runs when created.
    void InitCanvas();
    // Gives a constant-pixel-size scaler the factor of the current screen.
    void FitToScreen();

    platform::Weak<platform::ui::CanvasScaler> _canvasScaler;
    platform::Weak<platform::ui::RectTransform> _canvasTransform;
    platform::Weak<platform::ui::Canvas> _canvasObject;

private:
    platform::Subscription _screenChanged;
};

class StaticCanvas final : public CanvasBase {
public:
    StaticCanvas();
    static StaticCanvas* Instance() { return s_Instance.Get(); }

    // Set in the scene.
    platform::Weak<platform::ui::CanvasGroup> fadeCanvasGroup;
    platform::ui::CanvasGroup* FadeCanvasGroup() const { return fadeCanvasGroup.Get(); }
    // The scaler's reference resolution (the scaler is looked up again if the cached one is gone).
    glm::vec2 ReferenceResolution();
    void SetInputBlock(bool blocked) { _inputBlocked = blocked; }
    // The canvas's own sorting order (0 without a canvas).
    int SortingOrder() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void RebuildAnimators();
    platform::ui::CanvasGroup* Group();

    static inline platform::Weak<StaticCanvas> s_Instance;
    bool _inputBlocked = false;
    int _trackedStates[2];
    std::vector<platform::Weak<platform::Animator>> _currentAnimators;
    std::size_t _childCount = 0;
    platform::Weak<platform::ui::CanvasGroup> _canvasGroup;
};

class DynamicCanvas final : public CanvasBase {
public:
    static DynamicCanvas* Instance() { return s_Instance.Get(); }

    // Set in the scene.
    platform::Weak<platform::ui::RectTransform> _persistentContainer;
    platform::Weak<platform::ui::RectTransform> _temporaryContainer;
    platform::ui::RectTransform* PersistentContainer() const { return _persistentContainer.Get(); }
    platform::ui::RectTransform* TemporaryContainer() const { return _temporaryContainer.Get(); }
    // The scaler's reference resolution.
    glm::vec2 Resolution() const;
    // Switches the canvas component of every active direct child on or off.
    void SetCanvasesEnabled(bool enabled);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline platform::Weak<DynamicCanvas> s_Instance;
};

}  // namespace kelvane::gui::canvases
