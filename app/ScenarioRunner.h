#pragma once
// ScenarioRunner: plays a scenario script against the running game and writes its trace. The
// frame loop calls BeforeFrame() and AfterFrame() around every engine tick. Script times count
// in game seconds from the moment the first level became ready (CGame.LoadingFinished).
// Swipes are real drags on the input surface: pressed at the screen centre, moved 40% of the
// screen width or height over 0.1 s, released. `click NAME` (and `start`, which clicks "playBtn")
// is a tap at the centre of the active, interactable button or toggle named NAME in the topmost
// visible window that has one; `back` presses the back key for one frame; `resize` hands the new
// size to the resize hook (the window's, or by default the headless screen's). Gestures play one
// after the other on one pointer.
// A click that finds no such button, or whose tap would land on something else, ends the run with
// error() naming the script line.
//
// `labels` writes one `label` event per drawn label of the visible windows: `window`, `name`,
// `text`, the font size it is drawn with (`size`), its drawn size there (`width`, `height`) and the
// size of its rectangle (`roomWidth`, `roomHeight`), all in canvas units.
// Within a frame the trace is in causal order: a swipe (every one swipe handling recognises, heard
// through PlayerInfo.Swiped) comes before what it leads to, such as food right next to the player.
// Trace events besides the gameplay ones: `screen` (`name`: the window's class) whenever a window is
// shown, `money` (`value`) whenever CData.Money changes, `message` (`text`) for every message the
// message overlay shows, `start` (`scheme`: the colour scheme, `hp`: the player's hit points as play
// starts) at CGame.StartGameplay, `language` (`code`, `rtl`) for the language the game starts in and
// every change of it, `loaded` once the loading screen has gone (its scene unloaded; until then it
// takes every touch, even with the first lobby shown beneath it). The summary carries `result`,
// `multiplier`, `hp`, `x`, `z`, `money` and `levelNumber` (CData.CurrentLevelNumber).
// With TraceSteps(), every fixed step once the first level is ready adds a `step` event after the
// step's gameplay work: `n` (steps since the level was ready), `pos` (the player's x, y, z in
// thousandths of a unit), `hp`, and `pushed` ([x, z] in thousandths of every enemy being pushed).
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/ScenarioScript.h"
#include "app/Trace.h"
#include "platform/Object.h"
#include "platform/Reactive.h"

namespace kelvane::gui {
class GuiManager;
}

namespace platform::ui {
class Selectable;
}

namespace kelvane::hypercasual {
class CData;
class CGame;
class PlayerInfo;
class EnemyInfo;
class LevelInfo;
}  // namespace kelvane::hypercasual

namespace hc::app {

class ScenarioRunner {
public:
    ScenarioRunner(std::vector<ScriptCommand> commands, Trace& trace);
    ~ScenarioRunner();

    // How `resize W H` changes the screen; by default ui::Screen::SetSize (headless).
    void SetResizeHook(std::function<void(int width, int height)> resize) { _resize = std::move(resize); }

    void BeforeFrame();
    void AfterFrame();
    // The first level has become ready: script time runs from here.
    bool LevelReady() const { return _readyAt.has_value(); }
    // Quit was asked for, or a command failed.
    bool Finished() const { return _finished; }
    // Why a command failed ("file:line: ..."); empty while the script runs well.
    const std::string& error() const { return _error; }
    // Adds the `step` events (see above) from now on.
    void TraceSteps();
    // Writes the closing summary line.
    void WriteSummary();
    // Writes an event of someone else's (the content watch) on the runner's clock.
    void Note(const std::string& ev, nlohmann::ordered_json fields) { Write(ev, std::move(fields)); }
    // Where a tap on the button or toggle NAME lands as `click NAME` would make it (screen pixels,
    // origin bottom-left); empty, with the reason in `why`, when there is no such active,
    // interactable control in a visible window or something else is drawn over it.
    std::optional<glm::vec2> FindButton(const std::string& name, std::string& why) const;

    // "win", "fail" or "none".
    const std::string& result() const { return _result; }

    // One line for each level played, in order: "Level 1: won, multiplier x2, reward 40",
    // "Level 2: lost, multiplier x0, reward 0"; a win still on its screen at the end says
    // "reward not collected", a level left before its end "not finished".
    std::vector<std::string> PlayedLevels() const;

private:
    struct Gesture {
        glm::vec2 from, to;
        double start, duration;
        bool pressed = false;
        const ScriptCommand* click = nullptr;  // a button tap: its place is found when it is pressed
    };
    void AttachToGame();
    void AttachToGui();
    void AttachToData();
    void Fail(const ScriptCommand& command, const std::string& message);
    void WriteLabels();
    // The tap point of the click's button, or empty after Fail().
    std::optional<glm::vec2> FindClickTarget(const ScriptCommand& command);
    void TraceLoadingScreen();
    void AttachToLevel();
    void TraceOverlayMessages();
    void OnLevelReady();
    void RunCommand(const ScriptCommand& command, double now);
    void DriveGestures(double now);
    void Write(const std::string& ev, nlohmann::ordered_json fields = nlohmann::ordered_json::object());
    void WriteStep();
    double Now() const;  // game seconds since the first level was ready
    double GameTime() const;
    glm::vec2 PlayerTile() const;
    kelvane::hypercasual::PlayerInfo* Player() const;

    std::vector<ScriptCommand> _commands;
    std::size_t _next = 0;
    Trace& _trace;
    std::shared_ptr<kelvane::hypercasual::CGame> _game;
    platform::DisposableBag _gameSubscriptions;
    platform::DisposableBag _levelSubscriptions;
    platform::DisposableBag _guiSubscriptions;
    platform::DisposableBag _dataSubscriptions;
    platform::Weak<kelvane::gui::GuiManager> _guiManager;
    std::shared_ptr<kelvane::hypercasual::CData> _data;
    bool _backHeld = false;
    std::string _error;
    const void* _attachedLevel = nullptr;
    platform::Weak<kelvane::hypercasual::PlayerInfo> _player;               // the attached level's player
    std::vector<platform::Weak<kelvane::hypercasual::EnemyInfo>> _enemies;  // the attached level's
    platform::Subscription _stepSubscription;
    long long _steps = 0;
    std::optional<double> _readyAt;
    std::vector<Gesture> _gestures;
    std::function<void(int, int)> _resize;
    std::set<std::int64_t> _messagesSeen;  // overlay messages already written, by instance id
    enum class LoadingScreen { NotSeen, Up, Gone } _loadingScreen = LoadingScreen::NotSeen;
    bool _finished = false;
    std::string _result = "none";
    int _multiplier = 0;
    struct PlayedLevel {
        std::int64_t number = 0;  // levels completed plus one: one past int32 for the last level
        std::string result;       // "won", "lost", empty while it runs
        int multiplier = 0;
        int moneyAtEnd = 0;
        std::optional<int> reward;
    };
    std::vector<PlayedLevel> _played;
    bool _started = false;  // the current level was started from its lobby
};

}  // namespace hc::app
