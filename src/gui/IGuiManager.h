#pragma once
// IGuiManager: what the rest of the game holds of the GUI manager (through CGUI.GuiManager).
// The typed members (Show<T>, TryGet<T>, GetAll<T>, Close<T> ...) are thin wrappers over the
// untyped ones, which take a GuiType (GuiType::Of<T>()). Stacking rules: see GuiManager.h.
#include <functional>
#include <string>
#include <vector>

#include "gui/DisplayMode.h"
#include "gui/GuiControllerBase.h"
#include "gui/GuiType.h"
#include "platform/Reactive.h"

namespace kelvane::gui {

class IGuiManager {
public:
    using InitMethod = std::function<void(GuiControllerBase*)>;
    using Predicate = std::function<bool(GuiControllerBase*)>;

    virtual ~IGuiManager() = default;

    // Every accepted back-key press, before the stack handles it.
    virtual platform::Signal<>& OnBackButton() = 0;
    // The new top window, or null.
    virtual platform::Signal<GuiControllerBase*>& TopChanged() = 0;
    // (window, true when shown / false when closed).
    virtual platform::Signal<GuiControllerBase*, bool>& OnGuiStackChanged() = 0;

    virtual void OnAndroidBackButtonPressed() = 0;
    // Accepted when priority >= the stored one, which it then becomes (it never goes down).
    virtual void DisableBackButtonProcessing(bool value, int priority) = 0;
    // Without any priority check.
    virtual void DisableBackButtonProcessing(bool disable) = 0;

    // The newest name of OpenedGui, or "".
    virtual std::string LastOpenedGui() const = 0;
    // Class names of windows opened through Show<T>, newest first, at most 10.
    virtual const std::vector<std::string>& OpenedGui() const = 0;

    // Stacked windows, bottom to top.
    virtual std::vector<GuiControllerBase*> StackWindows() const = 0;
    template <class T>
    std::vector<T*> GetAll() const {
        std::vector<T*> out;
        for (GuiControllerBase* c : StackWindows())
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }

    // The lowest stacked window that is a `type` (class, subclass or implementer).
    virtual GuiControllerBase* TryGet(const GuiType& type) = 0;
    template <class T>
    T* TryGet() {
        return dynamic_cast<T*>(TryGet(GuiType::Of<T>()));
    }
    // Without waiting: callback(window) when one is stacked now. With waiting: checks once per
    // frame, starting now, and calls back with the first one found.
    virtual void TryGet(const GuiType& type, InitMethod callback, bool waitForController) = 0;
    template <class T>
    void TryGet(std::function<void(T*)> callback, bool waitForController = false) {
        TryGet(
            GuiType::Of<T>(), [callback](GuiControllerBase* c) { callback(dynamic_cast<T*>(c)); }, waitForController);
    }

    // TryGet, else Show<T>(mode, initMethod); an existing window gets no initMethod call.
    virtual GuiControllerBase* TryGetOrCreate(const GuiType& type, DisplayMode mode, InitMethod initMethod) = 0;
    template <class T>
    T* TryGetOrCreate(DisplayMode mode = DisplayMode::DialogAddFront, std::function<void(T*)> initMethod = nullptr) {
        return dynamic_cast<T*>(TryGetOrCreate(GuiType::Of<T>(), mode, Wrap(std::move(initMethod))));
    }

    // The full showing: logs, shows, runs initMethod, records the name, raises OnGuiStackChanged.
    // Null (and nothing changes) when the pool has no template for the class.
    virtual GuiControllerBase* ShowWindow(const GuiType& type, DisplayMode mode, InitMethod initMethod) = 0;
    template <class T>
    T* Show(DisplayMode mode = DisplayMode::DialogAddFront, std::function<void(T*)> initMethod = nullptr) {
        return dynamic_cast<T*>(ShowWindow(GuiType::Of<T>(), mode, Wrap(std::move(initMethod))));
    }
    // The untyped core of showing (no log, initMethod, name or stack event).
    virtual GuiControllerBase* Show(const GuiType& type, DisplayMode mode = DisplayMode::DialogAddFront) = 0;

    virtual GuiControllerBase* GetStackLast() const = 0;
    // From the top down, the first window with exactly this mode.
    virtual GuiControllerBase* GetStackLast(DisplayMode mode) const = 0;
    virtual std::vector<GuiControllerBase*> GetStack(DisplayMode mode) const = 0;
    // A dialog (GuiController in its own canvas) is stacked.
    virtual bool HasOpenWindows() const = 0;
    // Some entry has a dialog mode.
    virtual bool ModalWindowOpened() const = 0;
    virtual int GetCurrentMaxSortingOrder() const = 0;

    virtual void ShowAlert(const std::string& message) = 0;
    virtual void ShowWarning(const std::string& message, float delay = -1) = 0;
    virtual void ShowMessage(const std::string& message) = 0;
    virtual void ShowConnection(bool connecting, const std::string& message = "") = 0;

    virtual void Close(GuiControllerBase* controller, bool animate = true) = 0;
    // Every stacked window that is a `type`, animated.
    virtual void CloseType(const GuiType& type) = 0;
    template <class T>
    void Close() {
        CloseType(GuiType::Of<T>());
    }
    virtual void CloseAll() = 0;
    virtual void CloseAll(const Predicate& predicate) = 0;
    virtual void ImmediatelyCloseAllExcept(const std::vector<GuiType>& except) = 0;
    virtual void CloseAllExcept(const std::vector<GuiType>& except) = 0;
    virtual void CloseAllDialogs() = 0;

    // The presentation-mode flag; nothing in the game changes it.
    virtual bool IsPresentation() const = 0;
    virtual platform::Signal<bool>& PresentationModeChanged() = 0;

private:
    template <class T>
    static InitMethod Wrap(std::function<void(T*)> init) {
        if (!init) return nullptr;
        return [init = std::move(init)](GuiControllerBase* c) { init(dynamic_cast<T*>(c)); };
    }
};

}  // namespace kelvane::gui
