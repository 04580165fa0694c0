#pragma once
// Modal: the dimming backdrop beneath the top dialog. A click on it (the Button on its object)
// closes that dialog, unless the dialog is a GuiController whose IsModal is true.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Reactive.h"

namespace kelvane::gui {

class GuiControllerBase;
class GuiManager;

class Modal : public platform::Component {
public:
    void Init(GuiManager* guiManager, GuiControllerBase* dialogController);
    void OnClicked();
    GuiControllerBase* Dialog() const { return _dialogController.Get(); }

protected:
    void Awake() override;

private:
    platform::Weak<GuiManager> _guiManager;
    platform::Weak<GuiControllerBase> _dialogController;
    platform::Subscription _click;
};

}  // namespace kelvane::gui
