/*
 * Drives the level flow: it reacts to the signals of CGame by swapping the level copy, showing
 * screens, paying rewards and advancing the stored level number. StartAsync resolves the other
 * contracts, subscribes and makes the first level. Later loads go through LoadLevel, which runs
 * LoadLevelAsync as a cancellable routine, while ReloadLevel swaps the level at once and takes
 * over from a load still waiting. Both destroy the old copy, settle _lvlNum and then make the new
 * copy. _loadingQueueFinished separates start-up, when loads have no waits or screens, from normal
 * running.
 */
#include "managers/game/MGame.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "contracts/CCamera.h"
#include "contracts/CConfig.h"
#include "contracts/CData.h"
#include "contracts/CGUI.h"
#include "contracts/CRateUs.h"
#include "contracts/IQualityManager.h"
#include "core/Container.h"
#include "gamedata/config/Limits.h"
#include "gameplay/build/LevelTemplates.h"
#include "gameplay/infos/LevelInfo.h"
#include "gui/GuiManager.h"
#include "managers/game/LevelReward.h"
#include "modules/analytics/AnalyticsHelper.h"
#include "platform/Async.h"
#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/device/Application.h"
#include "platform/pool/SpawnPool.h"
#include "util/KelvaneLog.h"

namespace kelvane::hypercasual {

using tarnwick::common::App;
using tarnwick::common::Modules;
using kelvane::modules::AnalyticsHelper;
using kelvane::utils::KelvaneLog;

namespace {
// Marks a load routine finished when its frame goes (at its end, on an error or when cancelled).
struct DoneMark {
    // Shared with the RunningLoad entry, so the flag can still be read after the routine's frame
    // is gone.
    std::shared_ptr<bool> done;
    ~DoneMark() { *done = true; }
};
}  // namespace

void MGame::OnEnable() { platform::StartRoutine(_lifetimeDisposables, StartAsync()); }

void MGame::OnDisable() {
    _loads.clear();  // cancels loads still waiting
    _lifetimeDisposables.Clear();
}

void MGame::OnDestroy() {
    // Disabling ends the routines and subscriptions but leaves the contract usable; it is disposed
    // of only here. It is null if start-up never ran.
    if (_game) _game->Dispose();
}

platform::Task<> MGame::StartAsync() {
    platform::Application::SetTargetFrameRate(kTargetFrameRate);
    _game = CGame::Get(this, "");

    auto& common = App::Common();
    auto& modules = Modules::All();
    // The signals are subscribed to only after all these waits, so the handlers can use the
    // contracts without checking whether they have arrived.
    _config = co_await common.ResolveAsync<CConfig>();
    _camera = co_await common.ResolveAsync<CCamera>();
    _data = co_await common.ResolveAsync<CData>();
    _guiManager = co_await modules.ResolveAsync<gui::CGUI>();
    _rateUs = co_await common.ResolveAsync<CRateUs>();
    _cQM = co_await modules.ResolveAsync<gamegraphics::CQM>();

    if (auto* quality = _cQM->QualityManager.Value().Get())
        quality->InitManager();
    else
        KelvaneLog::LogWarning("[MGame] CQM carries no quality manager");

    _spawnPool = App::MainPool();

    _lifetimeDisposables.Add(_game->LoadNextLevel.Subscribe([this] { LoadNextLevel(); }));
    _lifetimeDisposables.Add(_game->RestartLevel.Subscribe([this](bool change) { LoadLevel(change); }));
    _lifetimeDisposables.Add(_game->OnLevelCompleted.Subscribe([this](bool result) { OnLevelCompleted(result); }));
    _lifetimeDisposables.Add(_game->StartGameplay.Subscribe([this] { StartGameplay(); }));
    _lifetimeDisposables.Add(_game->ReloadLevel.Subscribe([this](bool play) { ReloadLevel(play); }));

    // Before start-up has finished the load has no waits: it is done when this returns.
    LoadLevel(true);

    // Registered after the first load, so a reader that resolves CGame already finds the level
    // index and the level copy set.
    _lifetimeDisposables.Add(common.Register(_game));

    co_await platform::Delay(kStartFadeDelay);
    FadeOut();

    // From here on loads cover the screen and wait, and ReloadLevel acts at once. It has to be set
    // before the pending reload below, which would otherwise just be stored again.
    _loadingQueueFinished = true;
    ShowScreen(screens.lobby);
    FadeOut();
    if (_pendingReload) {
        const bool play = *_pendingReload;
        _pendingReload.reset();
        ReloadLevel(play);
    }
}

void MGame::LoadLevel(bool changeLvlNum) {
    // Entries of finished loads stay in the list until the next call removes them here.
    _loads.erase(std::remove_if(_loads.begin(), _loads.end(), [](const RunningLoad& l) { return *l.done; }),
                 _loads.end());
    auto done = std::make_shared<bool>(false);
    // Captures nothing on purpose: parameters are copied into the coroutine's frame, whereas
    // captures would live in this lambda object, which is gone once LoadLevel returns while the
    // load may still be waiting.
    auto routine = [](MGame* self, bool change, std::shared_ptr<bool> mark) -> platform::Task<> {
        DoneMark finished{std::move(mark)};
        co_await self->LoadLevelAsync(change);
    };
    platform::Subscription handle = platform::StartRoutine(routine(this, changeLvlNum, done));
    // A load that ran through without waiting is already done and needs no entry. A waiting one
    // keeps its handle for cancelling and its changeLvlNum for ReloadLevel.
    if (!*done) _loads.push_back(RunningLoad{std::move(handle), done, changeLvlNum});
}

platform::Task<> MGame::LoadLevelAsync(bool changeLvlNum) {
    if (_loadingQueueFinished) {
        if (auto* gui = Gui()) gui->CloseAllExcept(screens.keepOnLoad);
        _guiManager->DoFadeIn.Fire(gui::FadeInfo{kFadeSeconds, nullptr});
        co_await platform::Delay(kLoadCoverWait);
    }
    // (Memory of the old copy is released as it is destroyed; there is no collector to ask.)
    DestroyLevelCopy();
    // With false, _lvlNum and the colour scheme index stay as they are, so a restart gives the
    // same level again even if it was drawn at random.
    if (changeLvlNum) {
        _game->LastColorSchemeIndex.Set(-1);
        UpdateLvlNum();
    }
    // Set before the copy is made, so a subscriber to CurrentLevel reads the index that belongs to
    // it.
    _game->LvlNum.Set(_lvlNum);
    MakeLevelCopy();

    if (_loadingQueueFinished) {
        FadeOut();
        _camera->ResetCamPos.Fire();
        ShowScreen(screens.lobby, [this](gui::GuiControllerBase*) {
            if (!_needCheckRateUs) return;
            // Cleared before firing, so one won level leads to one check, however often the lobby
            // is shown afterwards.
            _needCheckRateUs = false;
            _rateUs->RateUsCheck.Fire();
        });
    }
    _game->LoadingFinished.Fire();
}

void MGame::ReloadLevel(bool play) {
    if (!_loadingQueueFinished) {
        // Only the latest request is kept: asking with true and then false during start-up reloads
        // once, without play.
        _pendingReload = play;
        return;
    }
    // A load still waiting would swap the level once more: it is cancelled, and what it was about to
    // do to the level index (after a win) is done here.
    bool covering = false, changeLvlNum = false;
    for (const RunningLoad& load : _loads) {
        if (*load.done) continue;
        covering = true;
        changeLvlNum = changeLvlNum || load.changeLvlNum;
    }
    // Must follow the loop, which still reads the entries; dropping the handles is what cancels
    // the loads.
    _loads.clear();
    gui::IGuiManager* gui = Gui();
    // A visible game screen means a level is being played, so play resumes after the swap even
    // when `play` was false. This has to be looked at before CloseAllExcept below. With a load
    // waiting it is skipped, as that load has already closed the screens.
    if (gui && !covering) {
        for (gui::GuiControllerBase* window : gui->StackWindows())
            if (screens.game.isA && screens.game.isA(window) && !window->IsHidden()) play = true;
    }
    if (gui) gui->CloseAllExcept(screens.keepOnLoad);
    DestroyLevelCopy();
    if (changeLvlNum) _game->LastColorSchemeIndex.Set(-1);
    // A reloaded configuration may hold fewer levels: index 5 is no longer valid in a list of 4
    // and is chosen anew. Otherwise the same level is rebuilt.
    if (changeLvlNum || _lvlNum < 0 || _lvlNum >= LevelCount()) UpdateLvlNum();
    _game->LvlNum.Set(_lvlNum);
    MakeLevelCopy();
    if (covering) FadeOut();  // the cancelled load had started to cover the screen
    _camera->ResetCamPos.Fire();
    if (!play) ShowScreen(screens.lobby);
    _game->LoadingFinished.Fire();
    // Comes after LoadingFinished, so the new level is complete when play begins. Firing the
    // signal reaches this class's StartGameplay, which shows the game screen, along with other
    // subscribers.
    if (play) _game->StartGameplay.Fire();
}

void MGame::DestroyLevelCopy() {
    if (LevelInfo* old = _game->Level()) {
        // Off at once, so its infos leave the registry before the new copy's join it.
        old->gameObject()->SetActive(false);
        platform::GameObject::Destroy(old->gameObject());
    }
}

void MGame::MakeLevelCopy() {
    const auto& levels = _config->Levels();
    const int count = LevelCount();
    // A missing level list counts as 0 templates, so this check also keeps the null list from
    // being used below.
    if (_lvlNum < 0 || _lvlNum >= count)
        throw platform::OutOfRangeError(
            fmt::format("level index {0} is outside the level list of {1} templates", _lvlNum, count));
    LevelInfo* copy = levels->at(static_cast<std::size_t>(_lvlNum)).Instantiate(*_config, transform());
    _game->CurrentLevel.Set(copy);
}

int MGame::LevelCount() const {
    const auto& levels = _config ? _config->Levels() : nullptr;
    return levels ? static_cast<int>(levels->size()) : 0;
}

void MGame::UpdateLvlNum() {
    // The stored level number keeps growing with each win, while _lvlNum must be an index into the
    // list, so the two part once the list has been played through.
    _lvlNum = std::max(0, _data->CurrentLevelNumber.Value());
    const int count = LevelCount();
    if (count == 0) throw platform::OutOfRangeError("the level list is empty: there is no level to play");
    if (_lvlNum < count) return;
    const int from = _config->Core() ? _config->Core()->cyclingLevelFrom : 0;
    if (from < 0 || from >= count)
        throw platform::OutOfRangeError(
            fmt::format("cyclingLevelFrom {0} is outside the level list of {1} templates", from, count));
    // The upper bound has to be exclusive, as count itself is no valid index. With 10 templates
    // and cyclingLevelFrom 4, level number 10 or above draws an index from 4 to 9, anew on each
    // call.
    _lvlNum = platform::Random::Range(from, count);
}

void MGame::StartGameplay() {
    ShowScreen(screens.game);
    AnalyticsHelper::Track::LevelStart(_data->CurrentLevelNumber.Value());
}

void MGame::LoadNextLevel() {
    // The order below matters. The reward depends on the won level's index and score multiplier,
    // so it is paid before LoadLevel replaces that level, and the level number rises first because
    // UpdateLvlNum picks the next level from it.
    _game->LastColorSchemeIndex.Set(-1);
    // Both stop at their ceilings rather than overflow, however long the player plays.
    _data->Money.Set(
        limits::AddUpTo(_data->Money.Value(), CurrentLevelReward(*_config, *_data, *_game), limits::kMaxMoney));
    _data->CurrentLevelNumber.Set(limits::AddUpTo(_data->CurrentLevelNumber.Value(), 1, limits::kMaxLevelNumber));
    // Remembered until a load shows the lobby, whose callback in LoadLevelAsync makes the check.
    _needCheckRateUs = true;
    AnalyticsHelper::Track::PlayerLevel(_data->CurrentLevelNumber.Value());
    LoadLevel(true);
}

void MGame::OnLevelCompleted(bool result) {
    if (auto* pool = _spawnPool.Get()) {
        // Moved back to the pool first, so no pooled object is still a child of the level copy
        // when the next load destroys it.
        pool->ReparentAllToPool();
        pool->DespawnAll();
    }
    if (result) {
        // Winning only shows the screen here; the money and the level number change when
        // LoadNextLevel fires.
        ShowScreen(screens.win);
    } else {
        ShowScreen(screens.fail);
        AnalyticsHelper::Track::LevelFail(_data->CurrentLevelNumber.Value());
    }
}

// Looked up afresh on each call and null when there is no manager, so callers test the result
// before using it.
gui::IGuiManager* MGame::Gui() const {
    gui::GuiManager* manager = _guiManager ? _guiManager->GuiManager.Value().Get() : nullptr;
    return manager;
}

void MGame::ShowScreen(const gui::GuiType& type, std::function<void(gui::GuiControllerBase*)> init) {
    gui::IGuiManager* gui = Gui();
    // Without a GUI the level flow carries on with a warning. The init callback is not run then,
    // so a rate-us check that is due stays due.
    if (!gui) {
        KelvaneLog::LogWarning("[MGame] no GUI manager to show " + type.shortName);
        return;
    }
    gui->ShowWindow(type, gui::DisplayMode::Screen, std::move(init));
}

void MGame::FadeOut() { _guiManager->DoFadeOut.Fire(gui::FadeInfo{kFadeSeconds, nullptr}); }

}  // namespace kelvane::hypercasual
