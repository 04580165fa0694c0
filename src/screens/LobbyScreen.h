#pragma once
// LobbyScreen: shown before a level starts. Each showing (Init), after CGame and CData:
//   - the play button's first click fires CGame::StartGameplay; later clicks of the same showing
//     do nothing;
//   - the level strip follows CData::CurrentLevelNumber: with L toggles and level number n the
//     cells read n - k + 1 ... n - k + L (k = n mod L), those before k passed, k current;
//   - the money panel's background is refreshed (off now, on next frame).
// The lobby is also the player's way to the skins and the upgrades: collectionButton opens the
// collection screen above the hidden lobby (closing it brings the lobby back), and each of
// upgradeButtons offers the configured upgrade of its index (hidden when there is none).
// The lobby takes every touch its controls leave: nothing reaches the level until PLAY. Like every
// closing window it lets them through from the moment it starts closing, so the first swipe of the
// level is not lost to its fade.
#include <memory>
#include <vector>

#include "gui/GuiController.h"
#include "gui/specialbutton/SpecialButton.h"
#include "platform/Object.h"
#include "platform/Task.h"
#include "platform/ui/Graphic.h"
#include "screens/ScreenWidgets.h"

namespace kelvane::hypercasual {
class CGame;
class CData;
class CConfig;
}  // namespace kelvane::hypercasual

namespace kelvane::hypercasual::screens {

class LobbyScreen final : public gui::GuiController {
public:
    platform::Weak<ui::tutorial::SpecialButton> playBtn;
    std::vector<platform::Weak<LevelToggle>> levelToggles;  // left to right
    platform::Weak<platform::ui::RoundedImage> moneyProcImage;
    platform::Weak<platform::ui::Button> collectionButton;
    std::vector<platform::Weak<UpgradeButton>> upgradeButtons;  // by upgrade id

    // The strip for level number n (0-based) over the toggles.
    void LayoutLevelStrip(int levelNumber);

protected:
    void Init() override;

private:
    platform::Task<> InitAsync();
    platform::Task<> ShowUpgrades();
    void OpenCollection();

    std::shared_ptr<CGame> _game;
    std::shared_ptr<CData> _data;
};

}  // namespace kelvane::hypercasual::screens
