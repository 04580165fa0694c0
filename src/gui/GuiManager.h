#pragma once
// GuiManager: owns every window. It spawns windows from the pool "GuiPool" (through GuiFactory),
// keeps them in one ordered stack (bottom first), hides and closes them by display mode, places
// the one dimming backdrop ("Modal") beneath the top dialog, routes the back key to the topmost
// window that wants it, and runs the full-screen fade. Published as CGUI in Modules::All() when it
// starts (withdrawn when it is destroyed).
//
// Stacking, Show(type, mode):
//   Persistent        on top; nothing else changes (overlays such as the message overlay)
//   Screen            every Screen closes (animated); the new one goes on top, or directly below
//                     the lowest Persistent entry (and beneath it among the root's children)
//   DialogAddFront    on top; the dialogs already stacked are hidden
//   DialogCloseOthers on top; the other dialogs are hidden and closed
//   DialogHideScreen  on top; the screens and the dialogs are hidden
//   Dialog            on top; the dialogs below stay visible
// The window's AnimateOpen runs before it is set up and stacked. Closing removes the entry and
// stops the window taking input (TakesInput) at once; when it has animated out it goes back to the
// pool (or is only deactivated with DontDestroyWhenClose), the topmost remaining dialog (else
// screen) is un-hidden if hidden, and the backdrop moves or goes. A class without a template logs "No such gui in
// GuiPool: {0}" and Show returns null without touching the stack.
//
// Back key: platform::Input Escape -> BackButtonListener: first its OnBackButton subscribers (the
// manager's OnBackButton), then OnAndroidBackButtonPressed, which asks the windows from the top
// down until one handles it.
// Fades: CGUI.DoFadeIn / DoFadeOut tween the static canvas's fade group over real time.
#include <list>
#include <string>
#include <vector>

#include "contracts/CGUI.h"
#include "gui/BackButtonListener.h"
#include "gui/GuiFactory.h"
#include "gui/IGuiManager.h"
#include "platform/Component.h"
#include "platform/Reactive.h"

namespace platform {
class SpawnPool;
class Transform;
}  // namespace platform

namespace kelvane::gui {

namespace canvases {
class StaticCanvas;
class DynamicCanvas;
}  // namespace canvases

class GuiController;

class GuiManager : public platform::Component, public IGuiManager {
public:
    struct DisplayVO {
        platform::Weak<GuiControllerBase> Controller;
        DisplayMode Mode = DisplayMode::Persistent;
    };

    static constexpr std::size_t kOpenedGuiLimit = 10;

    // Set in the scene (the static canvas defaults to StaticCanvas::Instance()).
    platform::Weak<canvases::StaticCanvas> _staticCanvas;
    platform::Weak<canvases::DynamicCanvas> _dynamicCanvas;

    using IGuiManager::Close;
    using IGuiManager::Show;
    using IGuiManager::TryGet;
    using IGuiManager::TryGetOrCreate;

    platform::Signal<>& OnBackButton() override;
    platform::Signal<GuiControllerBase*>& TopChanged() override { return _topChanged; }
    platform::Signal<GuiControllerBase*, bool>& OnGuiStackChanged() override { return _onGuiStackChanged; }

    void OnAndroidBackButtonPressed() override;
    void DisableBackButtonProcessing(bool value, int priority) override;
    void DisableBackButtonProcessing(bool disable) override;
    bool BackButtonProcessingDisabled() const;

    std::string LastOpenedGui() const override;
    const std::vector<std::string>& OpenedGui() const override { return _openedGui; }

    std::vector<GuiControllerBase*> StackWindows() const override;
    GuiControllerBase* TryGet(const GuiType& type) override;
    void TryGet(const GuiType& type, InitMethod callback, bool waitForController) override;
    GuiControllerBase* TryGetOrCreate(const GuiType& type, DisplayMode mode, InitMethod initMethod) override;
    GuiControllerBase* ShowWindow(const GuiType& type, DisplayMode mode, InitMethod initMethod) override;
    GuiControllerBase* Show(const GuiType& type, DisplayMode mode = DisplayMode::DialogAddFront) override;

    GuiControllerBase* GetStackLast() const override;
    GuiControllerBase* GetStackLast(DisplayMode mode) const override;
    std::vector<GuiControllerBase*> GetStack(DisplayMode mode) const override;
    bool HasOpenWindows() const override;
    bool ModalWindowOpened() const override;
    int GetCurrentMaxSortingOrder() const override;

    void ShowAlert(const std::string& message) override;
    void ShowWarning(const std::string& message, float delay = -1) override;
    void ShowMessage(const std::string& message) override;
    void ShowConnection(bool connecting, const std::string& message = "") override;

    void Close(GuiControllerBase* controller, bool animate = true) override;
    void CloseType(const GuiType& type) override;
    void CloseAll() override;
    void CloseAll(const Predicate& predicate) override;
    void ImmediatelyCloseAllExcept(const std::vector<GuiType>& except) override;
    void CloseAllExcept(const std::vector<GuiType>& except) override;
    void CloseAllDialogs() override;

    bool IsPresentation() const override { return _isPresentation; }
    platform::Signal<bool>& PresentationModeChanged() override { return _presentationModeChanged; }

    // Ends the fade subscriptions and the back-key handler.
    virtual void Dispose();

    // The backdrop instance, or null.
    platform::GameObject* ModalObject() const { return _modal.Get(); }
    platform::Transform* Root() const { return _root.Get(); }
    const std::shared_ptr<CGUI>& Contract() const { return _contract; }

protected:
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    virtual void SetEnvironment(GuiControllerBase* controller);
    virtual void InitModal(GuiControllerBase* dialog);
    virtual void UpdateModal();
    virtual void OnAndroidBackButtonPressedAndNobodyCares() {}
    // The untyped core of showing, typed: no log, name or stack event.
    template <class T>
    T* UiShow(DisplayMode mode = DisplayMode::DialogAddFront) {
        return dynamic_cast<T*>(Show(GuiType::Of<T>(), mode));
    }

private:
    using Entry = DisplayVO;

    void EnsureEnvironment();
    BackButtonListener* Listener();
    void InitController(GuiControllerBase* window, DisplayMode mode);
    void CloseInStack(const std::function<bool(const Entry&)>& predicate);
    void SetHide(const std::function<bool(const Entry&)>& predicate, bool value);
    void OnTopChanged();
    void CreateModal();
    void DespawnModal();
    void AnimateAndDespawn(GuiControllerBase* controller, std::function<void()> callback);
    void Despawn(GuiControllerBase* controller);
    // Back into the GUI pool when it is a copy of it, else destroyed.
    void ReturnToPool(platform::GameObject* object);
    void ResetRectTransform(platform::Transform* transform);
    void AfterClose(const platform::Weak<GuiControllerBase>& controller, DisplayMode mode);
    void GetScreenMessage(const std::function<void(GuiControllerBase*)>& callback);
    void DoFadeIn(const FadeInfo& fadeInfo);
    void DoFadeOut(const FadeInfo& fadeInfo);
    platform::ui::CanvasGroup* FadeGroup() const;
    platform::Task<> WaitForController(GuiType type, InitMethod callback);

    platform::Weak<platform::Transform> _root;
    std::unique_ptr<GuiFactory> _factory;
    std::list<Entry> _guiStack;
    platform::Weak<platform::GameObject> _modal;
    platform::Weak<BackButtonListener> _backButtonListener;
    platform::Subscription _backButtonHandler;
    platform::Weak<platform::SpawnPool> _spawnPool;
    platform::Signal<GuiControllerBase*> _topChanged;
    platform::Signal<GuiControllerBase*, bool> _onGuiStackChanged;
    platform::DisposableBag _lifetimeDisposables;
    platform::DisposableBag _registration;
    platform::DisposableBag _waits;  // TryGet(..., waitForController = true) routines
    std::shared_ptr<CGUI> _contract;
    std::vector<std::string> _openedGui;
    platform::Signal<bool> _presentationModeChanged;
    bool _isPresentation = false;
    int _priorityOfDisableBackButtonProcessing = 0;
};

}  // namespace kelvane::gui
