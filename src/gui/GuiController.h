#pragma once
// GuiController: the base of every concrete window (lobby, HUD, dialogs...).
//
// Writing a window:
//   class LobbyScreen final : public kelvane::gui::GuiController {
//   protected:
//       void Init() override {            // runs every time the window is shown
//           GuiController::Init();
//           ButtonBindings().Add(_play->onClick.Subscribe([] { ... }));
//           LifetimeDisposables().Add(data->Money.Subscribe([this](int m) { ... }));
//       }
//   };
// and register its template with kelvane::gui::RegisterWindow<LobbyScreen>(...) (GuiTemplates.h).
// Both bags are cleared whenever the window is disabled (closed, or back in the pool).
//
// Behaviour:
//   Init()       the window's set-up, run on every enable except the first (the first happens when
//                the pool builds the copy). An exception ends that set-up and is reported.
//   Setup(mode)  base Setup, then the sorting order: a dialog canvas sorts at the static canvas's
//                order + SortingOrder, SortingOrder = the highest stacked order + 2 (unless
//                forceNoAutoSorting, which keeps the template's order); adds a pointer-ray receiver.
//   AnimateOpen / AnimateClose by _animationType:
//     None           OnOpen / OnClose at once
//     Animator       triggers "open" / "close" on every animator below, waits the longest matching
//                    clip length / speed (game time); closing during the open wait closes at once
//     GentleAnimation  plays clip 0 (open) or 1 (close) of the GentleAnimation found on the window or
//                    its first child carrying one
//     CrossFade      alpha 0 -> 1 / 1 -> 0 at _crossFadeSpeed per second
//     PopupTweener   open pops the elements and finishes at once; close cross-fades out
//   The open finish step sets IsDialogOpened and calls OnOpen. DisableAnimation() skips all of it.
//   OnAndroidBackButton(): false for Persistent and Screen; a dialog closes itself and returns true.
// Lifecycle handlers (OnEnable, OnDisable, Start, OnDestroy) are the framework's: override Init,
// OnHide and the other hooks instead.
#include <string>

#include "gui/GuiControllerBase.h"
#include "gui/GuiPopupTweener.h"
#include "platform/Reactive.h"

namespace kelvane::utils {
class GentleAnimation;
}

namespace kelvane::gui {

class GuiManager;

class GuiController : public GuiControllerBase {
public:
    enum class AnimationType { None = 0, Animator = 1, GentleAnimation = 2, CrossFade = 3, PopupTweener = 4 };

    // Authored values (set in the window template).
    AnimationType _animationType = AnimationType::CrossFade;
    platform::Weak<utils::GentleAnimation> _gentleAnimation;
    platform::Weak<GuiPopupTweener> _popupTweener;
    float _crossFadeSpeed = 4.0f;
    float _openSpeed = 1.0f;
    float _closeSpeed = 1.0f;
    bool forceNoAutoSorting = false;

    int SortingOrder() const { return _sortingOrder; }
    bool IsModal() const { return _isModal; }
    bool IsDialogOpened() const { return _isDialogOpened; }
    bool IsClosing() const { return _closing; }
    bool IsAnimationDisabled() const { return _animationDisabled; }
    GuiManager* Manager() const { return _guiManager.Get(); }
    // Subscriptions of the current showing.
    platform::DisposableBag& LifetimeDisposables() { return _lifetimeDisposables; }
    platform::DisposableBag& ButtonBindings() { return _buttonBindings; }

    void Setup(DisplayMode mode) override;
    void Dispose() override;
    void AnimateOpen() override;
    void AnimateClose() override;
    bool OnAndroidBackButton() override;
    void Close() override;

    virtual void Init() {}
    virtual void Animate(const std::string& name, float speed, std::function<void()> done);
    virtual void StopAnimationRoutine();
    virtual void DisableAnimation() { _animationDisabled = true; }
    virtual void SetEnvironment(GuiManager* manager);
    virtual void CloseImmediate();

    void ResetSortingOrder();
    // Seconds of the longest clip named `name` on the animators below, at `speed`; with `activate`
    // each animator holding such a clip gets the trigger `name`. Every animator gets the speed.
    float GetAnimationTime(const std::string& name, float speed, bool activate);

protected:
    void SetModal(bool modal) { _isModal = modal; }
    void OnEnable() final;
    void OnDisable() final;
    void Start() final;
    void OnDestroy() final;

private:
    void FinishOpen();
    // The clip player on the window or its first child carrying one (found when it starts, or at
    // first use when the window is shown before its first frame).
    utils::GentleAnimation* FindGentleAnimation();
    platform::Task<> AnimatorWait(std::string name, float speed, std::function<void()> done);

    platform::Weak<GuiManager> _guiManager;
    bool _isDialogOpened = false;
    bool _closing = false;
    bool _animationDisabled = false;
    int _sortingOrder = 0;
    bool _isModal = false;
    platform::DisposableBag _lifetimeDisposables;
    platform::DisposableBag _buttonBindings;
    bool _firstEnable = true;
    ui::RoutineHandle _animationRoutine;
};

}  // namespace kelvane::gui
