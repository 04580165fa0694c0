/*
 * Sets up the root canvases, fits them to the screen and publishes the current StaticCanvas and
 * DynamicCanvas through weak static references. InitCanvas runs from Awake and caches the
 * components that Start and FitToScreen rely on, so a derived Awake has to call it. StaticCanvas
 * also decides each frame whether the interface accepts input, using a cached list of window
 * animators that is rebuilt when its child count changes.
 */
#include "gui/canvases/CanvasBase.h"

#include <algorithm>
#include <limits>

#include "platform/GameObject.h"
#include "platform/scene3d/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "util/KelvaneLog.h"

namespace kelvane::gui::canvases {

// ---- CanvasBase ------------------------------------------------------------------------------

platform::ui::Rect CanvasBase::CanvasRect() const {
    auto* rect = _canvasTransform.Get();
    return rect ? rect->rect() : platform::ui::Rect{};
}

void CanvasBase::Awake() { InitCanvas(); }

void CanvasBase::InitCanvas() {
    _canvasTransform = dynamic_cast<platform::ui::RectTransform*>(transform());
    _canvasScaler = GetComponent<platform::ui::CanvasScaler>();
    _canvasObject = GetComponent<platform::ui::Canvas>();
    if (!_canvasScaler) {
        utils::KelvaneLog::LogError("No CanvasScaler found");
        return;
    }
    // Reached only with a scaler, so a canvas without one is not kept across scene loads.
    platform::GameObject::DontDestroyOnLoad(gameObject());
}

float CanvasBase::FitScaleFactor(float screenWidth, float screenHeight) {
    // The smaller ratio wins so that neither side overflows: 1080 x 2400 gives min(1, 1.25) = 1,
    // and 1920 x 1080 gives min(1.78, 0.5625) = 0.5625, which makes the 1080 units of width 607.5
    // pixels.
    return std::min(screenWidth / kReferenceWidth, screenHeight / kReferenceHeight);
}

void CanvasBase::Start() {
    if (!_canvasScaler) return;
    FitToScreen();
    // Held weakly, so a screen change reported after the canvas is gone does nothing.
    platform::Weak<CanvasBase> self(this);
    _screenChanged = platform::ui::Screen::OnChanged().Subscribe([self] {
        if (auto* me = self.Get()) me->FitToScreen();
    });
}

void CanvasBase::FitToScreen() {
    auto* scaler = _canvasScaler.Get();
    if (!scaler || scaler->uiScaleMode() != platform::ui::ScaleMode::ConstantPixelSize) return;
    const float factor = FitScaleFactor(static_cast<float>(platform::ui::Screen::width()),
                                        static_cast<float>(platform::ui::Screen::height()));
    // A screen change that leaves the factor as it was does not touch the scaler.
    if (factor != scaler->scaleFactor()) scaler->SetScaleFactor(factor);
}

// ---- StaticCanvas ----------------------------------------------------------------------------

StaticCanvas::StaticCanvas() {
    _trackedStates[0] = platform::Animator::StringToHash("Open");
    _trackedStates[1] = platform::Animator::StringToHash("Close");
    UsePhases(platform::kPhaseUpdate);
}

void StaticCanvas::Awake() {
    // A duplicate leaves before InitCanvas, so it neither replaces the instance nor is marked to
    // survive scene loads.
    if (auto* existing = s_Instance.Get(); existing && existing != this) {
        platform::GameObject::Destroy(gameObject());
        return;
    }
    s_Instance = this;
    InitCanvas();
}

void StaticCanvas::OnDestroy() {
    // A duplicate is destroyed while the first canvas lives on, so only the registered instance
    // may clear the reference.
    if (s_Instance.Get() == this) s_Instance.Reset();
}

glm::vec2 StaticCanvas::ReferenceResolution() {
    if (!_canvasScaler) _canvasScaler = GetComponent<platform::ui::CanvasScaler>();
    auto* scaler = _canvasScaler.Get();
    return scaler ? scaler->referenceResolution() : glm::vec2(0.0f);
}

int StaticCanvas::SortingOrder() const {
    auto* canvas = _canvasObject.Get();
    return canvas ? canvas->sortingOrder() : 0;
}

platform::ui::CanvasGroup* StaticCanvas::Group() {
    if (!_canvasGroup) _canvasGroup = GetComponent<platform::ui::CanvasGroup>();
    return _canvasGroup.Get();
}

void StaticCanvas::RebuildAnimators() {
    _currentAnimators.clear();
    std::vector<platform::Animator*> animators;
    gameObject()->GetComponentsInChildren<platform::Animator>(animators);
    // Both states must exist on layer 0, the layer Update reads; other animators below the canvas,
    // such as decorations, cannot block input.
    for (platform::Animator* a : animators)
        if (a->HasState(0, _trackedStates[0]) && a->HasState(0, _trackedStates[1])) _currentAnimators.emplace_back(a);
}

void StaticCanvas::Update() {
    if (s_Instance.Get() != this) return;  // a duplicate waiting for its destruction
    const std::size_t count = transform()->childCount();
    if (count != _childCount) {
        _childCount = count;
        RebuildAnimators();
        // The interactable flag keeps its last value for this frame; the new list is first
        // consulted on the next Update.
        return;
    }
    // The smallest positive float, so the speed test means above zero. 1 - kEpsilon rounds to 1,
    // so a state counts as playing until its normalized time reaches 1.
    constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
    bool busy = _inputBlocked;
    // One playing animator is enough, so the search ends at the first; with SetInputBlock(true) it
    // is skipped altogether.
    for (std::size_t i = 0; !busy && i < _currentAnimators.size(); ++i) {
        platform::Animator* animator = _currentAnimators[i].Get();
        // A window destroyed since the last rebuild leaves an empty reference here.
        if (!animator) continue;
        const platform::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
        busy = !state.loop && state.speed >= kEpsilon &&
               (state.shortNameHash == _trackedStates[0] || state.shortNameHash == _trackedStates[1]) &&
               state.normalizedTime > kEpsilon && state.normalizedTime < 1.0f - kEpsilon;
    }
    if (auto* group = Group()) group->SetInteractable(!busy);
}

// ---- DynamicCanvas ---------------------------------------------------------------------------

void DynamicCanvas::Awake() {
    InitCanvas();
    // Unlike StaticCanvas, a later canvas takes over and the earlier one is left alive.
    s_Instance = this;
}

void DynamicCanvas::OnDestroy() {
    // An older canvas destroyed after a newer one took over must leave the newer reference in
    // place.
    if (s_Instance.Get() == this) s_Instance.Reset();
}

glm::vec2 DynamicCanvas::Resolution() const {
    auto* scaler = _canvasScaler.Get();
    return scaler ? scaler->referenceResolution() : glm::vec2(0.0f);
}

void DynamicCanvas::SetCanvasesEnabled(bool enabled) {
    platform::Transform* t = transform();
    for (std::size_t i = 0; i < t->childCount(); ++i) {
        platform::GameObject* child = t->GetChild(i)->gameObject();
        // Inactive children keep whatever enabled state their canvas had.
        if (!child->activeSelf()) continue;
        if (auto* canvas = child->GetComponent<platform::ui::Canvas>()) canvas->SetEnabled(enabled);
    }
}

}  // namespace kelvane::gui::canvases
