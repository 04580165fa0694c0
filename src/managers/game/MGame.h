#pragma once
// MGame: runs the cycle of play and publishes CGame in App::Common().
//
// Start (on enable): target frame rate 60; wait for CConfig, CCamera, CData (App::Common()), CGUI
// (Modules::All()), CRateUs (App::Common()) and CQM (Modules::All()), in that order; InitManager()
// on the quality manager; take the main pool (App::MainPool()); subscribe LoadNextLevel, RestartLevel,
// OnLevelCompleted and StartGameplay; load the first level at once (no fades, no screens, behind
// the loading screen); register CGame; 0.5 s later fade out, show the lobby, fade out again.
//
// A load (LoadLevel(changeLvlNum), across frames): after start-up it closes every window but the
// kept ones, covers the screen and waits 1 s; destroys the old level copy; with changeLvlNum resets
// the colour scheme and works the level index out anew (the stored number, or once the list has
// run out a random index from cyclingLevelFrom to the end); copies that template under this object
// as CGame.CurrentLevel; after start-up uncovers the screen, resets the camera and shows the lobby
// (which asks for the rate-us check once after a win); fires LoadingFinished. Every load is a
// routine of its own, so one signalled during another's wait runs beside it.
//
// A reload (ReloadLevel(play), the designer's loop) swaps the copy at once: it cancels running
// loads, closes every window but the kept ones, makes the level index's template afresh (working the
// index out anew only when the list no longer holds it), keeps the colour scheme and fires
// LoadingFinished; then it goes straight into play (StartGameplay) when asked to or when the in-game
// screen was showing, else it shows the lobby. A reload asked for before the first lobby runs right
// after it.
//
// A win pays ScoreMultiplier x levelRewards[min(count - 1, LvlNum)] x the bought reward upgrades
// (LevelReward.h) and advances the stored level number; completion returns every effect to the
// main pool and shows the win or fail screen.
// Disabling ends every subscription and routine and withdraws CGame. Errors: an empty level list
// or a cyclingLevelFrom outside it ends the load with OutOfRangeError (no level is made); an empty
// levelRewards fails the reward the same way. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/CGame.h"
#include "gui/GuiType.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/Task.h"

namespace platform {
class SpawnPool;
}
namespace kelvane::gui {
class CGUI;
class IGuiManager;
class GuiControllerBase;
}  // namespace kelvane::gui
namespace kelvane::gamegraphics {
class CQM;
}

namespace kelvane::hypercasual {

class CConfig;
class CCamera;
class CData;
class CRateUs;

// The window classes the game flow shows, as GUI types (set by the scene).
struct GameScreens {
    gui::GuiType lobby;
    gui::GuiType game;
    gui::GuiType win;
    gui::GuiType fail;
    // Windows that stay open through a level load (the developer cheats window).
    std::vector<gui::GuiType> keepOnLoad;

    template <class TLobby, class TGame, class TWin, class TFail>
    static GameScreens Of() {
        return GameScreens{gui::GuiType::Of<TLobby>(),
                           gui::GuiType::Of<TGame>(),
                           gui::GuiType::Of<TWin>(),
                           gui::GuiType::Of<TFail>(),
                           {}};
    }
};

class MGame : public platform::Component {
public:
    static constexpr int kTargetFrameRate = 60;
    static constexpr float kStartFadeDelay = 0.5f;  // seconds from registering CGame to the first fade
    static constexpr float kFadeSeconds = 1.0f;
    static constexpr float kLoadCoverWait = 1.0f;  // seconds the cover stays before the swap

    // --- authored ---
    GameScreens screens;

    // The level index being played.
    std::int32_t LvlNum() const { return _lvlNum; }
    void SetLvlNum(std::int32_t value) { _lvlNum = value; }

    // Starts a load as its own routine (see the top of this file).
    void LoadLevel(bool changeLvlNum);
    void LoadNextLevel();
    void OnLevelCompleted(bool result);
    void StartGameplay();
    void ReloadLevel(bool play);
    // LvlNum from the stored level number and the level list.
    void UpdateLvlNum();

    bool LoadingQueueFinished() const { return _loadingQueueFinished; }
    bool NeedCheckRateUs() const { return _needCheckRateUs; }
    // Null before the first enable.
    const std::shared_ptr<CGame>& Contract() const { return _game; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    platform::Task<> StartAsync();
    platform::Task<> LoadLevelAsync(bool changeLvlNum);
    void MakeLevelCopy();
    void DestroyLevelCopy();
    gui::IGuiManager* Gui() const;
    void ShowScreen(const gui::GuiType& type, std::function<void(gui::GuiControllerBase*)> init = nullptr);
    void FadeOut();
    int LevelCount() const;

    std::shared_ptr<CGame> _game;
    std::shared_ptr<CConfig> _config;
    std::shared_ptr<CCamera> _camera;
    std::shared_ptr<CData> _data;
    std::shared_ptr<gui::CGUI> _guiManager;
    std::shared_ptr<gamegraphics::CQM> _cQM;
    std::shared_ptr<CRateUs> _rateUs;
    platform::Weak<platform::SpawnPool> _spawnPool;
    platform::DisposableBag _lifetimeDisposables;
    struct RunningLoad {
        platform::Subscription routine;
        std::shared_ptr<bool> done;
        bool changeLvlNum = false;
    };
    std::vector<RunningLoad> _loads;  // running loads; finished ones are dropped at the next start
    std::int32_t _lvlNum = 0;
    bool _loadingQueueFinished = false;
    bool _needCheckRateUs = false;
    std::optional<bool> _pendingReload;  // asked for before the first lobby: its play flag
};

}  // namespace kelvane::hypercasual
