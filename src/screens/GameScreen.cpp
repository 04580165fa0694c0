/*
 * Drives the in-game HUD: a restart button, a tutorial hint that goes away after enough taps, and
 * a component that sways the hint sideways. Init clears the restart flag and starts InitAsync,
 * which resolves the contracts before it binds anything, so Restart can use _game and _sound
 * without testing them. Taps are counted only on tutorial levels.
 */
#include "screens/GameScreen.h"

#include <cmath>

#include "contracts/CConfig.h"
#include "contracts/CGame.h"
#include "contracts/CInput.h"
#include "contracts/CSound.h"
#include "core/Container.h"
#include "gameplay/infos/LevelInfo.h"
#include "gameplay/infos/PlayerInfo.h"
#include "platform/Engine.h"
#include "screens/ScreenWidgets.h"

namespace kelvane::hypercasual::screens {

using tarnwick::common::App;
using tarnwick::common::Modules;

void GameScreen::Awake() {
    GuiController::Awake();
    if (auto* finger = tutorialFinger.Get()) tutorialFingerGO = finger->gameObject();
}

void GameScreen::Init() {
    GuiController::Init();
    _restartAsked = false;
    LifetimeDisposables().Add(platform::StartRoutine(InitAsync()));
}

platform::Task<> GameScreen::InitAsync() {
    _game = co_await App::Common().ResolveAsync<CGame>();
    _config = co_await App::Common().ResolveAsync<CConfig>();
    _input = co_await Modules::All().ResolveAsync<tarnwick::common::input::CInput>();
    _sound = co_await App::Common().ResolveAsync<CSound>();

    LifetimeDisposables().Add(RefreshNextFrame(moneyProcImage.Get()));
    platform::Weak<GameScreen> self(this);
    if (auto* restart = restartButton.Get())
        ButtonBindings().Add(restart->onClick.Subscribe([self] {
            if (auto* me = self.Get()) me->Restart();
        }));

    const LevelInfo* level = _game->Level();
    if (!level || !level->showTutorial) co_return;
    _tapCount = 0;
    if (auto* finger = tutorialFingerGO.Get()) finger->SetActive(true);
    if (auto* panel = moneyPanelGo.Get()) panel->SetActive(true);
    const auto& core = _config->Core();
    // Without a core config a single tap is enough to hide the hint.
    const int needed = core ? core->tutorialTapCount : 1;
    LifetimeDisposables().Add(_input->OnTap.Subscribe([self, needed] {
        auto* me = self.Get();
        if (!me) return;
        ++me->_tapCount;
        // With needed at 3, the third tap hides both objects. The subscription stays, so later
        // taps keep counting and hide them again, which changes nothing.
        if (me->_tapCount < needed) return;
        if (auto* finger = me->tutorialFingerGO.Get()) finger->SetActive(false);
        if (auto* panel = me->moneyPanelGo.Get()) panel->SetActive(false);
    }));
}

// A level without a PlayerInfo below it counts as not in play.
bool GameScreen::LevelInPlay() const {
    const LevelInfo* level = _game ? _game->Level() : nullptr;
    if (!level || _game->BlockInput.Value()) return false;
    const auto* player = level->gameObject()->GetComponentInChildren<PlayerInfo>();
    return player && !player->isOut;
}

// The flag is set only for an accepted click, so one refused by LevelInPlay does not use up the
// restart of this showing.
void GameScreen::Restart() {
    if (_restartAsked || !LevelInPlay()) return;
    _restartAsked = true;
    _sound->PlaySound.Fire(SoundType::ButtonClick);
    _game->RestartLevel.Fire(false);
}

void SwipeHintAnimation::OnEnable() {
    auto* rect = dynamic_cast<platform::ui::RectTransform*>(transform());
    // The origin is taken at the first enable only. A later one may find the hand displaced by the
    // sway, and using that position would make it drift.
    if (rect && !_hasOrigin) {
        _origin = rect->anchoredPosition();
        _hasOrigin = true;
    }
    _time = 0.0f;
}

void SwipeHintAnimation::Update() {
    auto* rect = dynamic_cast<platform::ui::RectTransform*>(transform());
    if (!rect || period <= 0) return;
    _time += platform::Engine::Current().time().unscaledDeltaTime;
    // The factor is two pi, so one period is a full sway. With the defaults the offset is 160 at
    // 0.35 s, 0 at 0.7 s and -160 at 1.05 s.
    const float phase = std::sin(_time / period * 6.2831853f);
    rect->SetAnchoredPosition(_origin + glm::vec2(amplitude * phase, 0.0f));
}

}  // namespace kelvane::hypercasual::screens
