#pragma once
// GameScreen: the in-game HUD. Each showing (Init), after CGame, CConfig and CInput: the money
// panel's background is refreshed, and on a level whose showTutorial flag is set the swipe hint
// (the tutorial hand) and the money panel are shown and counted taps (CInput::OnTap) hide them
// once they reach CoreConfig::tutorialTapCount. Other levels leave both as they are.
#include <cstdint>
#include <memory>

#include "gui/GuiController.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Task.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace tarnwick::common::input {
class CInput;
}
namespace kelvane::hypercasual {
class CGame;
class CConfig;
}  // namespace kelvane::hypercasual

namespace kelvane::hypercasual::screens {

class GameScreen final : public gui::GuiController {
public:
    platform::Weak<platform::ui::RectTransform> tutorialFinger;
    platform::Weak<platform::GameObject> moneyPanelGo;
    platform::Weak<platform::ui::RoundedImage> moneyProcImage;

    platform::GameObject* TutorialFingerGO() const { return tutorialFingerGO.Get(); }
    std::int32_t TapCount() const { return _tapCount; }

protected:
    void Awake() override;
    void Init() override;

private:
    platform::Task<> InitAsync();

    platform::Weak<platform::GameObject> tutorialFingerGO;
    std::shared_ptr<tarnwick::common::input::CInput> _input;
    std::shared_ptr<CGame> _game;
    std::shared_ptr<CConfig> _config;
    std::int32_t _tapCount = 0;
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
