#pragma once
// ScenarioRunner: plays a scenario script against the running game and writes its trace. The
// frame loop calls BeforeFrame() and AfterFrame() around every engine tick. Script times count
// in game seconds from the moment the first level became ready (CGame.LoadingFinished).
// Swipes are real drags on the input surface: pressed at the screen centre, moved 40% of the
// screen width or height over 0.1 s, released.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/ScenarioScript.h"
#include "app/Trace.h"
#include "platform/Object.h"
#include "platform/Reactive.h"

namespace kelvane::hypercasual {
class CGame;
class PlayerInfo;
class LevelInfo;
}  // namespace kelvane::hypercasual

namespace hc::app {

class ScenarioRunner {
public:
    ScenarioRunner(std::vector<ScriptCommand> commands, Trace& trace);
    ~ScenarioRunner();

    void BeforeFrame();
    void AfterFrame();
    // The first level has become ready: script time runs from here.
    bool LevelReady() const { return _readyAt.has_value(); }
    // Quit was asked for, or the script has run out after the level completed.
    bool Finished() const { return _finished; }
    // Writes the closing summary line.
    void WriteSummary();

    // "win", "fail" or "none".
    const std::string& result() const { return _result; }

private:
    struct Gesture {
        glm::vec2 from, to;
        double start, duration;
        bool pressed = false;
    };
    void AttachToGame();
    void AttachToLevel();
    void OnLevelReady();
    void RunCommand(const ScriptCommand& command, double now);
    void DriveGestures(double now);
    double Now() const;           // game seconds since the first level was ready
    double GameTime() const;
    glm::vec2 PlayerTile() const;
    kelvane::hypercasual::PlayerInfo* Player() const;

    std::vector<ScriptCommand> _commands;
    std::size_t _next = 0;
    Trace& _trace;
    std::shared_ptr<kelvane::hypercasual::CGame> _game;
    platform::DisposableBag _gameSubscriptions;
    platform::DisposableBag _levelSubscriptions;
    const void* _attachedLevel = nullptr;
    platform::Weak<kelvane::hypercasual::PlayerInfo> _player;  // the attached level's player
    std::optional<double> _readyAt;
    std::vector<Gesture> _gestures;
    bool _pendingWall = false;
    bool _completed = false;
    bool _finished = false;
    std::string _result = "none";
    int _multiplier = 0;
};

}  // namespace hc::app
