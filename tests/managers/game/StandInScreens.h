#pragma once
// Small test windows for the game flow: each is a plain window with
// the one button that moves the cycle of play on, named as the real screen's field.
//   LobbyScreen   "playBtn"      fires CGame.StartGameplay
//   GameScreen    (nothing)
//   WinScreen     "continueBtn"  fires CGame.LoadNextLevel
//   FailScreen    "continueBtn"  fires CGame.RestartLevel(false)
// RegisterStandInScreens adds their templates to the GUI pool.

#include "gui/GuiController.h"
#include "platform/Object.h"

namespace platform {
class SpawnPool;
namespace ui {
class Button;
}
}  // namespace platform

namespace kelvane::hypercasual::standins {

// A window with one button; `pressed` runs on each click while the window is shown.
class StandInWindow : public gui::GuiController {
public:
    StandInWindow() { _animationType = AnimationType::None; }
    platform::Weak<platform::ui::Button> button;

protected:
    void Init() override;
    virtual void OnPressed() {}
};

class LobbyScreen final : public StandInWindow {
protected:
    void OnPressed() override;
};
class GameScreen final : public StandInWindow {};
class WinScreen final : public StandInWindow {
protected:
    void OnPressed() override;
};
class FailScreen final : public StandInWindow {
protected:
    void OnPressed() override;
};

void RegisterStandInScreens(platform::SpawnPool& guiPool);

}  // namespace kelvane::hypercasual::standins
