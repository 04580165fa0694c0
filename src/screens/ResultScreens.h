#pragma once
// The two result screens the game flow shows when a level ends.
//   WinScreen   each showing, after CGame, CConfig, CData and CSound: rewardText := "+" and the
//               reward the win pays (CurrentLevelReward, with the bought reward upgrades);
//               rewardBonusText names the upgrades' multiplier ("BONUS x1.2") and is shown only
//               while it is above 1; the LevelComplete sound plays, and the continue button's
//               first click fires CGame::LoadNextLevel. The button stays hidden for
//               CoreConfig::continueButtonDelayTime seconds (real time) so the reward is seen
//               first; 0 or less shows it at once.
//   FailScreen  each showing, after CGame and CSound: the LevelFailed sound plays and the continue
//               button's first click fires CGame::RestartLevel(false). Usable at once.
// Later clicks of the same showing do nothing; hiding a screen releases its bindings.
#include <memory>
#include <vector>

#include "gui/GuiController.h"
#include "gui/specialbutton/SpecialButton.h"
#include "platform/Object.h"
#include "platform/Task.h"
#include "platform/ui/Text.h"

namespace kelvane::hypercasual {
class CGame;
class CConfig;
class CData;
class CSound;
}  // namespace kelvane::hypercasual

namespace kelvane::hypercasual::screens {

class WinScreen final : public gui::GuiController {
public:
    platform::Weak<platform::ui::Text> rewardText;
    platform::Weak<platform::ui::Text> rewardBonusText;
    platform::Weak<ui::tutorial::SpecialButton> continueBtn;

protected:
    void Init() override;

private:
    platform::Task<> InitAsync();
    platform::Task<> RevealContinue(float delay);
    void ShowBonus(float multiplier);

    std::shared_ptr<CGame> _game;
    std::shared_ptr<CConfig> _config;
    std::shared_ptr<CData> _data;
    std::shared_ptr<CSound> _sound;
};

class FailScreen final : public gui::GuiController {
public:
    platform::Weak<ui::tutorial::SpecialButton> continueBtn;

protected:
    void Init() override;

private:
    platform::Task<> InitAsync();

    std::shared_ptr<CGame> _game;
    std::shared_ptr<CSound> _sound;
};

}  // namespace kelvane::hypercasual::screens
