#pragma once
// GameScreen: the in-game HUD. Each showing (Init), after CGame, CConfig and CInput: the money
// panel's background is refreshed, and on a level whose showTutorial flag is set the swipe hint
// (the tutorial hand) and the money panel are shown and counted taps (CInput::OnTap) hide them
// once they reach CoreConfig::tutorialTapCount. Other levels leave both as they are.
// The restart button (after CSound too) is the way out of a level the player cannot finish: its
// click plays the button sound and fires CGame::RestartLevel(false) once per showing, and only
// while the level is in play -- once the finish line is crossed (CGame::BlockInput) or the player
// is out (dead or won) the level is already ending and the click does nothing.
#include <cstdint>
#include <memory>

#include "gui/GuiController.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Task.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace tarnwick::common::input {
class CInput;
}
namespace kelvane::hypercasual {
class CGame;
class CConfig;
class CSound;
}  // namespace kelvane::hypercasual

namespace kelvane::hypercasual::screens {

class GameScreen final : public gui::GuiController {
public:
    platform::Weak<platform::ui::RectTransform> tutorialFinger;
    platform::Weak<platform::GameObject> moneyPanelGo;
    platform::Weak<platform::ui::RoundedImage> moneyProcImage;
    platform::Weak<platform::ui::Button> restartButton;

    platform::GameObject* TutorialFingerGO() const { return tutorialFingerGO.Get(); }
    std::int32_t TapCount() const { return _tapCount; }

protected:
    void Awake() override;
    void Init() override;

private:
    platform::Task<> InitAsync();
    bool LevelInPlay() const;
    void Restart();

    platform::Weak<platform::GameObject> tutorialFingerGO;
    std::shared_ptr<tarnwick::common::input::CInput> _input;
    std::shared_ptr<CGame> _game;
    std::shared_ptr<CConfig> _config;
    std::shared_ptr<CSound> _sound;
    std::int32_t _tapCount = 0;
    bool _restartAsked = false;  // this showing has asked for its restart
};

// Sways the tutorial hand from side to side, like a swipe (real time, while enabled).
class SwipeHintAnimation : public platform::Component {
public:
    SwipeHintAnimation() { UsePhases(platform::kPhaseUpdate); }
    float amplitude = 160.0f;  // canvas units to each side
    float period = 1.4f;       // seconds per sway

protected:
    void OnEnable() override;
    void Update() override;

private:
    glm::vec2 _origin{0.0f};
    bool _hasOrigin = false;
    float _time = 0.0f;
};

}  // namespace kelvane::hypercasual::screens
