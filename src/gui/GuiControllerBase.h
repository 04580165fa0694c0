#pragma once
// GuiControllerBase: what the GUI manager needs of every window (screen, dialog or overlay).
//   Setup(mode)        remembers the mode; dialog modes get an own canvas (added when missing)
//   Hide(hidden)       without an own canvas the window moves to x = 5000 and back to 0; with one
//                      the canvas is switched off and on; then OnHide and HiddenStateChanged
//   AnimateOpen()      calls OnOpen; AnimateClose() calls OnClose (the manager replaces OnClose
//                      with the step that returns the window to the pool just before closing)
//   OnAndroidBackButton()  true: the press counts as handled
//   InOwnCanvas()      true in the dialog modes
//   TakesInput()       whether the window catches the pointer; the manager switches it off when
//                      the window's close begins and on again when it is back in the pool, so a
//                      closing window is seen to the end of its animation but taps already go to
//                      what is beneath it, as if it were gone
// OnOpen, OnClose and HiddenStateChanged are never unset.
#include <functional>

#include "gui/DisplayMode.h"
#include "gui/UICanvasGroupBase.h"
#include "platform/Object.h"
#include "platform/Reactive.h"

namespace platform::ui {
class Canvas;
}

namespace kelvane::gui {

class GuiControllerBase : public ui::UICanvasGroupBase {
public:
    bool DontDestroyWhenClose() const { return _dontDestroyWhenClose; }
    void SetDontDestroyWhenClose(bool value) { _dontDestroyWhenClose = value; }
    DisplayMode CurrentDisplayMode() const { return _displayMode; }
    platform::ui::Canvas* OwnCanvas() const { return _canvas.Get(); }
    bool IsHidden() const { return _isHidden; }

    platform::Signal<bool> HiddenStateChanged;
    std::function<void()> OnOpen = [] {};
    std::function<void()> OnClose = [] {};

    virtual void Setup(DisplayMode mode);
    virtual void Dispose() {}
    virtual void AnimateOpen();
    virtual void AnimateClose();
    virtual void Hide(bool hidden);
    virtual void OnHide(bool /*hidden*/) {}
    virtual bool OnAndroidBackButton() { return true; }
    virtual bool InOwnCanvas() const { return IsDialogMode(_displayMode); }
    virtual void Close() = 0;

    // The rays setting of the window's canvas group (one is added when it has none). Not the
    // group's interactable flag: that would also tint every control as disabled while it fades.
    bool TakesInput();
    void SetTakesInput(bool value);

protected:
    // Set in the window template.
    bool _dontDestroyWhenClose = false;
    DisplayMode _displayMode = DisplayMode::Persistent;
    platform::Weak<platform::ui::Canvas> _canvas;

private:
    bool _isHidden = false;
};

}  // namespace kelvane::gui
