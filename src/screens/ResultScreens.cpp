/*
 * Runs the win and fail screens as coroutines: Init starts one, which awaits its contracts one by
 * one, then binds the continue button and plays the sound. Code that reads _game, _config, _data
 * or _sound has to stay below the await that fills it. WinScreen starts RevealContinue as a second
 * routine, so the wait for the button does not hold up the reward texts.
 */
#include "screens/ResultScreens.h"

#include <algorithm>

#include "contracts/CConfig.h"
#include "contracts/CData.h"
#include "contracts/CGame.h"
#include "contracts/CSound.h"
#include "core/Container.h"
#include "gameplay/infos/LevelInfo.h"
#include "managers/game/LevelReward.h"
#include "platform/Async.h"
#include "platform/locale/Localization.h"
#include "screens/ScreenWidgets.h"

namespace kelvane::hypercasual::screens {

using tarnwick::common::App;

namespace {
// The first click of `button` in this showing fires `fire`.
template <class F>
platform::Subscription BindFirstClick(ui::tutorial::SpecialButton* button, F fire) {
    // A screen without this button gets an empty subscription, which the caller can add like any
    // other.
    if (!button) return {};
    return button->onClick.AsStream().First().Subscribe([fire](const platform::Unit&) { fire(); });
}
}  // namespace

// ---- WinScreen ------------------------------------------------------------------------------

void WinScreen::Init() {
    GuiController::Init();
    // Hidden until the set-up below decides when it may appear.
    if (auto* button = continueBtn.Get()) button->gameObject()->SetActive(false);
    LifetimeDisposables().Add(platform::StartRoutine(InitAsync()));
}

platform::Task<> WinScreen::InitAsync() {
    _game = co_await App::Common().ResolveAsync<CGame>();
    _config = co_await App::Common().ResolveAsync<CConfig>();
    _data = co_await App::Common().ResolveAsync<CData>();
    _sound = co_await App::Common().ResolveAsync<CSound>();

    // The handler takes a weak pointer, so the binding does not own the game; if the game is gone
    // by the time of the click, nothing fires.
    std::weak_ptr<CGame> game = _game;
    ButtonBindings().Add(BindFirstClick(continueBtn.Get(), [game] {
        if (auto g = game.lock()) g->LoadNextLevel.Fire();
    }));

    // Without a core config the delay falls back to 0, so the button is revealed without waiting.
    const auto& core = _config->Core();
    // Started before the reward, so a bad reward list cannot keep the player on this screen.
    LifetimeDisposables().Add(platform::StartRoutine(RevealContinue(core ? core->continueButtonDelayTime : 0.0f)));
    ShowBonus(RewardUpgradeMultiplier(*_config, *_data));
    const int reward = CurrentLevelReward(*_config, *_data, *_game);
    if (auto* text = rewardText.Get()) text->SetText("+" + Decimal(reward));

    _sound->PlaySound.Fire(SoundType::LevelComplete);
}

void WinScreen::ShowBonus(float multiplier) {
    auto* text = rewardBonusText.Get();
    if (!text) return;
    // A multiplier of exactly 1 hides the label, and SetActive runs either way, so a label left
    // visible by an earlier showing is switched off again.
    const bool shown = multiplier > 1.0f;
    text->gameObject()->SetActive(shown);
    if (shown) text->SetText(platform::Localization::Format("STR_REWARD_BONUS", {MultiplierText(multiplier)}));
}

platform::Task<> WinScreen::RevealContinue(float delay) {
    if (delay > 0) co_await platform::DelayRealtime(delay);
    // The button is looked up after the wait, because it may have been destroyed in the meantime.
    if (auto* button = continueBtn.Get()) button->gameObject()->SetActive(true);
}

// ---- FailScreen -----------------------------------------------------------------------------

void FailScreen::Init() {
    GuiController::Init();
    LifetimeDisposables().Add(platform::StartRoutine(InitAsync()));
}

platform::Task<> FailScreen::InitAsync() {
    _game = co_await App::Common().ResolveAsync<CGame>();
    _sound = co_await App::Common().ResolveAsync<CSound>();
    std::weak_ptr<CGame> game = _game;
    ButtonBindings().Add(BindFirstClick(continueBtn.Get(), [game] {
        if (auto g = game.lock()) g->RestartLevel.Fire(false);
    }));
    _sound->PlaySound.Fire(SoundType::LevelFailed);
}

}  // namespace kelvane::hypercasual::screens
