/*
 * Runs the life of one GUI window: its place in the sorting order, its opening and closing
 * animations, and its requests to the GUI manager. Setup places the canvas; AnimateOpen and
 * AnimateClose then pick a path by animation type, and these end in FinishOpen or the OnClose
 * callback. Routine-based animations share the single handle _animationRoutine, so a new one stops
 * the old one first. Leaving the GUI stack goes through the manager given by SetEnvironment.
 */
#include "gui/GuiController.h"

#include <algorithm>
#include <exception>

#include "gui/GentleAnimation.h"
#include "gui/GuiManager.h"
#include "gui/canvases/CanvasBase.h"
#include "platform/Async.h"
#include "platform/GameObject.h"
#include "platform/scene3d/Animator.h"
#include "platform/ui/Canvas.h"
#include "util/KelvaneLog.h"

namespace kelvane::gui {

namespace {
int StaticCanvasOrder() {
    auto* canvas = canvases::StaticCanvas::Instance();
    return canvas ? canvas->SortingOrder() : 0;
}
}  // namespace

void GuiController::OnEnable() {
    // The first enabling only clears this flag; Init is run from here from the second one on.
    if (_firstEnable) {
        _firstEnable = false;
        return;
    }
    try {
        Init();
    } catch (...) {
        // An exception from Init is reported here rather than passed on to whoever enabled the
        // object.
        platform::detail::ReportUnhandled(std::current_exception());
    }
}

void GuiController::OnDisable() {
    _lifetimeDisposables.Clear();
    _buttonBindings.Clear();
    _animationRoutine.Reset();
    UICanvasGroupBase::OnDisable();
}

void GuiController::OnDestroy() {
    _lifetimeDisposables.Clear();
    _buttonBindings.Clear();
    _animationRoutine.Reset();
    UICanvasGroupBase::OnDestroy();
}

void GuiController::Start() {
    if (_closing || _gentleAnimation) return;
    FindGentleAnimation();
}

// Searches this object first and then its direct children, not deeper levels. The result is held
// weakly, so a destroyed component leads to a new search.
utils::GentleAnimation* GuiController::FindGentleAnimation() {
    if (auto* live = _gentleAnimation.Get()) return live;
    auto* found = GetComponent<utils::GentleAnimation>();
    for (std::size_t i = 0; !found && i < transform()->childCount(); ++i)
        found = transform()->GetChild(i)->gameObject()->GetComponent<utils::GentleAnimation>();
    _gentleAnimation = found;
    return found;
}

void GuiController::SetEnvironment(GuiManager* manager) { _guiManager = manager; }

void GuiController::Setup(DisplayMode mode) {
    GuiControllerBase::Setup(mode);
    if (auto* canvas = _canvas.Get()) {
        _sortingOrder = canvas->sortingOrder();
        if (!forceNoAutoSorting) {
            auto* manager = _guiManager.Get();
            // Places the window two above the highest order in use, with the static canvas as the
            // base: a current maximum of 6 gives 8, and with a static order of 100 the canvas gets
            // 108. _sortingOrder keeps the relative 8. With forceNoAutoSorting the canvas's own
            // order is kept.
            _sortingOrder = (manager ? manager->GetCurrentMaxSortingOrder() : 0) + 2;
            canvas->SetOverrideSorting(true);
            canvas->SetSortingOrder(StaticCanvasOrder() + _sortingOrder);
        }
    }
    if (!GetComponent<platform::ui::GraphicRaycaster>()) gameObject()->AddComponent<platform::ui::GraphicRaycaster>();
}

void GuiController::ResetSortingOrder() {
    // The same order Setup gives a window when the current maximum is 0.
    if (auto* canvas = _canvas.Get()) canvas->SetSortingOrder(StaticCanvasOrder() + 2);
}

void GuiController::Dispose() {
    _lifetimeDisposables.Clear();
    _buttonBindings.Clear();
    _isDialogOpened = false;
    _closing = false;
}

void GuiController::FinishOpen() {
    _isDialogOpened = true;
    // Called through a copy, so a handler may replace or clear OnOpen while it is running.
    auto onOpen = OnOpen;
    if (onOpen) onOpen();
}

void GuiController::AnimateOpen() {
    if (_animationDisabled) {
        FinishOpen();
        return;
    }
    switch (_animationType) {
        case AnimationType::None: FinishOpen(); break;
        case AnimationType::Animator: Animate("open", _openSpeed, [this] { FinishOpen(); }); break;
        case AnimationType::GentleAnimation:
            StopAnimationRoutine();
            if (auto* gentle = FindGentleAnimation()) {
                // Drops the callback of a clip still playing, so an interrupted closing cannot
                // report its end during the opening.
                gentle->Stop();
                // By convention clip 0 opens the window and clip 1 closes it, so their order on
                // the animation component matters.
                gentle->PlayClipByIndex(0, [this](const std::string&) { FinishOpen(); });
            } else {
                utils::KelvaneLog::LogWarningFormat("No GentleAnimation for {0}", ClassName());
                // A missing component must not leave the window half open, so opening completes
                // without animation.
                FinishOpen();
            }
            break;
        case AnimationType::CrossFade:
            StopAnimationRoutine();
            SetAlpha(0.0f);
            _animationRoutine = CrossFadeAlpha(1.0f, _crossFadeSpeed, 0.0f, [this] {
                // Cleared before FinishOpen, so an animation started by an OnOpen handler keeps
                // its own handle.
                _animationRoutine.Reset();
                FinishOpen();
            });
            break;
        case AnimationType::PopupTweener:
            if (auto* tweener = _popupTweener.Get())
                tweener->StartOpenTween();
            else
                utils::KelvaneLog::LogWarningFormat("No PopupFX for {0}", ClassName());
            // The tween is not waited for: OnOpen runs while the popup may still be moving.
            FinishOpen();
            break;
    }
}

void GuiController::AnimateClose() {
    _closing = true;
    // Shared ending of all the branches below; like FinishOpen, it calls a copy so the handler may
    // change OnClose.
    auto callClose = [this] {
        auto onClose = OnClose;
        if (onClose) onClose();
    };
    if (_animationDisabled) {
        callClose();
        return;
    }
    switch (_animationType) {
        case AnimationType::None: callClose(); break;
        case AnimationType::Animator:
            // Closing while an animation is still being waited for skips the closing clip and
            // finishes at once.
            if (_animationRoutine) {
                StopAnimationRoutine();
                callClose();
            } else {
                Animate("close", _closeSpeed, callClose);
            }
            break;
        case AnimationType::GentleAnimation:
            StopAnimationRoutine();
            if (auto* gentle = FindGentleAnimation()) {
                gentle->Stop();
                gentle->PlayClipByIndex(1, [callClose](const std::string&) { callClose(); });
            } else {
                utils::KelvaneLog::LogWarningFormat("No GentleAnimation for {0}", ClassName());
                callClose();
            }
            break;
        case AnimationType::CrossFade:
        // The popup tweener is used only for opening, so such windows fade out like CrossFade
        // ones.
        case AnimationType::PopupTweener:
            StopAnimationRoutine();
            // The fade starts from full opacity even if an opening fade was cut short.
            SetAlpha(1.0f);
            _animationRoutine = CrossFadeAlpha(0.0f, _crossFadeSpeed, 0.0f, [this, callClose] {
                _animationRoutine.Reset();
                callClose();
            });
            break;
    }
}

// Sets the speed on all child animators and returns the longest matching clip's time at that
// speed: clips of 0.5 s and 0.8 s at speed 2 give 0.4 s. The name serves both as clip name and as
// trigger, so the two must agree. Without a match the result is 0.
float GuiController::GetAnimationTime(const std::string& name, float speed, bool activate) {
    std::vector<platform::Animator*> animators;
    gameObject()->GetComponentsInChildren<platform::Animator>(animators);
    float longest = 0.0f;
    for (platform::Animator* animator : animators) {
        animator->SetSpeed(speed);
        const auto& controller = animator->runtimeAnimatorController();
        if (!controller) continue;
        const auto& clips = controller->animationClips();
        auto clip =
            std::find_if(clips.begin(), clips.end(), [&](const platform::AnimationClip& c) { return c.name == name; });
        if (clip == clips.end()) continue;
        if (activate) animator->SetTrigger(name);
        longest = std::max(longest, clip->length);
    }
    // A speed of 0 would wait for ever; such an animation is taken as instant.
    return speed > 0.0f ? longest / speed : 0.0f;
}

// The name is taken by value because the coroutine outlives the call that started it, and a
// reference could dangle after the wait.
platform::Task<> GuiController::AnimatorWait(std::string name, float speed, std::function<void()> done) {
    const float seconds = GetAnimationTime(name, speed, true);
    co_await platform::Delay(seconds);
    // Cleared before done runs, since done may start the next animation and store its handle here.
    _animationRoutine.Reset();
    if (done) done();
}

void GuiController::Animate(const std::string& name, float speed, std::function<void()> done) {
    StopAnimationRoutine();
    _animationRoutine = StartTrackedRoutine(AnimatorWait(name, speed, std::move(done)));
}

void GuiController::StopAnimationRoutine() { _animationRoutine.Stop(); }

void GuiController::Close() {
    if (auto* manager = _guiManager.Get()) {
        manager->Close(this, true);
        return;
    }
    utils::KelvaneLog::LogWarningFormat("Cannot close screen {0}. It's not in the GUI stack", ClassName());
}

void GuiController::CloseImmediate() {
    // Subscriptions and button bindings go first, so they can no longer react while the window is
    // being taken down.
    _lifetimeDisposables.Clear();
    _buttonBindings.Clear();
    if (auto* manager = _guiManager.Get()) manager->Close(this, false);
    // Runs with or without a manager, whereas Close without one only logs a warning.
    auto onClose = OnClose;
    if (onClose) onClose();
}

bool GuiController::OnAndroidBackButton() {
    // Persistent and Screen windows do not handle the key and say so with false; the dialog modes
    // close and report it as handled.
    if (_displayMode == DisplayMode::Persistent || _displayMode == DisplayMode::Screen) return false;
    Close();
    return true;
}

}  // namespace kelvane::gui
