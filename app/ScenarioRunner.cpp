/*
 * Plays a timed script into the running game as pointer and key input, and writes what happens as
 * trace events. BeforeFrame, called ahead of each engine tick, subscribes to the game's objects as
 * they come into being, runs the commands that are due and advances a queue of gestures;
 * AfterFrame reports what the tick put on screen. Script time starts when the first level is
 * ready, and no command runs before that. The signal handlers also keep a record of the levels
 * played, which PlayedLevels turns into text. A command that cannot be carried out stores an error
 * and finishes the run.
 */
#include "app/ScenarioRunner.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "contracts/CConfig.h"
#include "contracts/CData.h"
#include "contracts/CGUI.h"
#include "contracts/CGame.h"
#include "core/Container.h"
#include "core/TypeName.h"
#include "gameplay/infos/EnemyInfo.h"
#include "gameplay/infos/FoodInfo.h"
#include "gameplay/infos/LevelInfo.h"
#include "gameplay/infos/PlayerInfo.h"
#include "gui/GuiManager.h"
#include "gui/GuiType.h"
#include "gui/overlay/ScreenMessage.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/locale/Localization.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "scenes/GameScenes.h"

namespace hc::app {

using namespace kelvane::hypercasual;
using nlohmann::ordered_json;

namespace {
// Down, move and up events must carry the same pointer id to form one gesture. A single id is
// enough because gestures do not overlap.
constexpr int kScriptPointer = 0;

// The z axis is tested first, so a diagonal such as (1, 0, 1) reads as "up". Components within
// half a unit of zero count as no movement.
const char* DirectionName(glm::vec3 d) {
    if (d.z > 0.5f) return "up";
    if (d.z < -0.5f) return "down";
    if (d.x < -0.5f) return "left";
    if (d.x > 0.5f) return "right";
    return "none";
}

// The window's class without its namespaces ("WinScreen").
std::string WindowName(const kelvane::gui::GuiControllerBase* window) {
    // typeid on the dereferenced pointer gives the actual window class, not the base. It throws on
    // null, so callers check the pointer first.
    return kelvane::gui::GuiType::ShortName(tarnwick::common::FullTypeName(typeid(*window)));
}
}  // namespace

ScenarioRunner::ScenarioRunner(std::vector<ScriptCommand> commands, Trace& trace)
    : _commands(std::move(commands)), _trace(trace) {}

// The handlers capture this, so they must be gone before the object is. The back key is let go as
// well, or it would stay down in the shared input state.
ScenarioRunner::~ScenarioRunner() {
    if (_backHeld) platform::Input::ReleaseKey(platform::Input::KeyCode::Escape);
    _levelSubscriptions.Clear();
    _gameSubscriptions.Clear();
    _guiSubscriptions.Clear();
    _dataSubscriptions.Clear();
}

double ScenarioRunner::GameTime() const { return platform::Engine::Current().GameTime(); }
// Script time, which stays 0 until the first level is ready. With that level ready at game time
// 0.8, a command at 1.25 falls due at game time 2.05. The run's time limit and the screenshot time
// are compared with GameTime instead.
double ScenarioRunner::Now() const { return _readyAt ? GameTime() - *_readyAt : 0.0; }

// Gives null while there is no game, level or player, which callers must expect.
PlayerInfo* ScenarioRunner::Player() const {
    LevelInfo* level = _game ? _game->Level() : nullptr;
    if (!level) return nullptr;
    // Kept from the attach: the search walks the whole level tree, too slow for every wall event.
    if (level == _attachedLevel)
        if (PlayerInfo* player = _player.Get()) return player;
    // Reached for a level not attached yet, which is how AttachToLevel first finds the player, or
    // when the kept handle is empty.
    return level->gameObject()->GetComponentInChildren<PlayerInfo>();
}

// Rounds the world position to the nearest tile; the y of the result holds the z tile. With a tile
// size of 2, x = 5.9 gives 2.95 and so tile 3. Without a player the result is (0, 0), which looks
// the same as the real tile there.
glm::vec2 ScenarioRunner::PlayerTile() const {
    PlayerInfo* player = Player();
    if (!player) return {0, 0};
    float tile = 1.0f;
    // A missing configuration or a size that is not positive leaves the tile at 1, which also
    // rules out a division by zero.
    if (auto config = tarnwick::common::App::Common().Resolve<CConfig>();
        config && config->Core() && config->Core()->tileSize > 0)
        tile = static_cast<float>(config->Core()->tileSize);
    const glm::vec3 p = player->transform()->position();
    return {std::round(p.x / tile), std::round(p.z / tile)};
}

// Called before every frame, but subscribes once: it returns early until a game exists and again
// after one has been taken.
void ScenarioRunner::AttachToGame() {
    if (_game) return;
    const auto& all = CGame::Contracts();
    if (all.empty()) return;
    _game = all.front();
    _gameSubscriptions.Add(_game->LoadingFinished.Subscribe([this] { OnLevelReady(); }));
    // The colour scheme is drawn when the level copy is made, so it is known by the time play starts.
    _gameSubscriptions.Add(_game->StartGameplay.Subscribe([this] {
        // PlayedLevels uses this to tell a level that was begun from one that was merely loaded.
        _started = true;
        PlayerInfo* player = Player();
        _trace.Write(Now(), "start",
                     ordered_json{{"scheme", _game->LastColorSchemeIndex.Value()},
                                  {"hp", player ? player->CurrentHP.Value() : 0}});
    }));
    _gameSubscriptions.Add(_game->OnLevelCompleted.Subscribe([this](bool win) {
        LevelInfo* level = _game->Level();
        _multiplier = level ? level->ScoreMultiplier() : 0;
        _result = win ? "win" : "fail";
        _trace.Write(Now(), "completed", ordered_json{{"win", win}, {"multiplier", _multiplier}});
        // Only an entry still without a result is filled in, so a second completion signal cannot
        // overwrite the first.
        if (!_played.empty() && _played.back().result.empty()) {
            PlayedLevel& played = _played.back();
            played.result = win ? "won" : "lost";
            played.multiplier = win ? _multiplier : 0;
            // The balance before the reward is paid, used as the baseline when LoadNextLevel
            // comes: 120 here and 170 then make a reward of 50.
            played.moneyAtEnd = _data ? _data->Money.Value() : 0;
            // A lost level has its reward settled at once, whereas a won one stays without a value
            // until it is collected.
            if (!win) played.reward = 0;
        }
    }));
    // Heard after the game flow, which pays the reward on this signal before anything else.
    _gameSubscriptions.Add(_game->LoadNextLevel.Subscribe([this] {
        // The check for an existing reward keeps a repeated signal from measuring again, by which
        // time the balance may have changed for other reasons.
        if (_played.empty() || _played.back().result != "won" || _played.back().reward) return;
        _played.back().reward = (_data ? _data->Money.Value() : 0) - _played.back().moneyAtEnd;
    }));
    // A level that was made before we could listen counts as ready now.
    if (_game->Level()) OnLevelReady();
    // The language the game speaks: the one it started in, then every change.
    _gameSubscriptions.Add(platform::Localization::LanguageChanged().Subscribe([this](const std::string& language) {
        _trace.Write(Now(), "language",
                     ordered_json{{"code", language}, {"rtl", platform::Localization::IsRightToLeft()}});
    }));
}

void ScenarioRunner::AttachToGui() {
    if (_guiManager) return;
    auto gui = tarnwick::common::Modules::All().Resolve<kelvane::gui::CGUI>();
    kelvane::gui::GuiManager* manager = gui ? gui->GuiManager.Value().Get() : nullptr;
    if (!manager) return;
    _guiManager = manager;
    // Dropping earlier handlers first keeps one set alive, so a screen is not traced twice after
    // attaching again.
    _guiSubscriptions.Clear();
    _guiSubscriptions.Add(
        manager->OnGuiStackChanged().Subscribe([this](kelvane::gui::GuiControllerBase* window, bool shown) {
            // Windows being hidden also raise this signal and are left out of the trace.
            if (shown && window) _trace.Write(Now(), "screen", ordered_json{{"name", WindowName(window)}});
        }));
}

void ScenarioRunner::AttachToData() {
    if (_data) return;
    _data = tarnwick::common::App::Common().Resolve<CData>();
    if (!_data) return;
    _dataSubscriptions.Add(_data->Money.SubscribeChanges([this](std::int32_t money) {
        _trace.Write(Now(), "money", ordered_json{{"value", money}});
    }));
}

// Runs for every level, whether from the loading signal or from AttachToGame when the level was
// there first. It closes the record of the previous level and opens a new one.
void ScenarioRunner::OnLevelReady() {
    // Set once: the script clock runs on across later levels and replays.
    if (!_readyAt) _readyAt = GameTime();
    std::int64_t number = 0;
    // The stored number counts from 0 and the trace from 1, so a stored 0 is written as 1. A
    // number of 0 means that the data could not be resolved.
    if (auto data = tarnwick::common::App::Common().Resolve<CData>())
        number = static_cast<std::int64_t>(data->CurrentLevelNumber.Value()) + 1;
    _trace.Write(Now(), "level", ordered_json{{"index", _game->LvlNum.Value()}, {"number", number}});
    // A level left unplayed (a replay asked for before its end) is not listed.
    if (!_played.empty() && _played.back().result.empty()) _played.pop_back();
    PlayedLevel played;
    played.number = number;
    _played.push_back(played);
    _started = false;
    // Forgetting the old level makes AttachToLevel subscribe afresh even if the new level has the
    // same address, and makes Player search the tree instead of using the kept handle.
    _attachedLevel = nullptr;
    AttachToLevel();
}

// Called when a level is ready and again before every frame. If the player is not found, nothing
// is recorded, so the next frame tries again.
void ScenarioRunner::AttachToLevel() {
    LevelInfo* level = _game ? _game->Level() : nullptr;
    if (!level || level == _attachedLevel) return;
    PlayerInfo* player = Player();
    if (!player) return;
    // Cleared once the new player is known and before anything is added, so handlers of the old
    // level do not mix with the new ones.
    _levelSubscriptions.Clear();
    _attachedLevel = level;
    _player = player;
    _enemies.clear();
    std::vector<EnemyInfo*> enemies;
    level->gameObject()->GetComponentsInChildren(enemies, true);
    // The list is made once per level so that WriteStep need not search the tree at every fixed
    // step. Enemies added to the level afterwards are not in it.
    for (EnemyInfo* enemy : enemies) _enemies.emplace_back(enemy);
    platform::Weak<PlayerInfo> weakPlayer(player);
    // Heard before the swipe sets the player's Direction, so before anything it leads to.
    _levelSubscriptions.Add(player->Swiped.Subscribe([this](const glm::vec3& d) {
        Write("swipe", ordered_json{{"dir", DirectionName(d)}});
    }));
    // The movement system heard the stop first: the player already stands on its tile.
    _levelSubscriptions.Add(player->StopByWall.Subscribe([this](TileInfo*) {
        const glm::vec2 tile = PlayerTile();
        Write("wall", ordered_json{{"x", static_cast<int>(tile.x)}, {"z", static_cast<int>(tile.y)}});
    }));
    // The hit points once the meal and any fight in progress have played out.
    _levelSubscriptions.Add(player->StopByFood.Subscribe([this, weakPlayer](FoodInfo* food) {
        PlayerInfo* p = weakPlayer.Get();
        if (!p) return;
        // The meal may or may not have been added yet, depending on who heard the signal first.
        const int foodHp = food ? food->CurrentHP.Value() : 0;
        Write("food", ordered_json{{"hp", p->SettledHP() + foodHp}});
    }));
    _levelSubscriptions.Add(player->StopByEnemy.Subscribe([this, weakPlayer](EnemyInfo* enemy) {
        PlayerInfo* p = weakPlayer.Get();
        if (!p || !enemy) return;
        // Both hit points are the current values at the moment of the signal, unlike the food
        // event, which works from the settled value.
        Write("enemy", ordered_json{{"player", p->CurrentHP.Value()}, {"enemy", enemy->CurrentHp.Value()}});
    }));
    _levelSubscriptions.Add(player->Win.Subscribe([this] { Write("win"); }));
    _levelSubscriptions.Add(player->Die.Subscribe([this] { Write("die"); }));
    _levelSubscriptions.Add(level->TriggerFinishLine.SubscribeChanges([this](bool crossed) {
        // The flag going back to false is a change too, and is not an event.
        if (crossed) Write("finish");
    }));
}

// Step events are written only after this call. It may come before a level exists, since WriteStep
// drops steps until there is something to report.
void ScenarioRunner::TraceSteps() {
    // The physics hook comes after every phase of the fixed tick: the step's gameplay is done.
    _stepSubscription = platform::Engine::Current().OnPhysicsStep().Subscribe([this](const float&) { WriteStep(); });
}

// The step number advances only when an event is written, so the numbers have no gaps even where
// steps were dropped for want of a level or player.
void ScenarioRunner::WriteStep() {
    if (!_readyAt) return;
    PlayerInfo* player = Player();
    if (!player) return;
    // Whole thousandths keep the trace free of long float digits: 1.25 becomes 1250 and -0.5
    // becomes -500.
    auto thousandths = [](float v) { return std::lround(static_cast<double>(v) * 1000.0); };
    const glm::vec3 p = player->transform()->position();
    ordered_json pushed = ordered_json::array();
    // Entries follow the order of the enemy list but carry no identity, so when an enemy starts or
    // stops being pushed the positions in the array shift.
    for (const auto& handle : _enemies)
        if (EnemyInfo* enemy = handle.Get(); enemy && enemy->Pushing.Value()) {
            const glm::vec3 e = enemy->transform()->position();
            pushed.push_back(ordered_json::array({thousandths(e.x), thousandths(e.z)}));
        }
    Write("step", ordered_json{{"n", _steps++},
                               {"pos", ordered_json::array({thousandths(p.x), thousandths(p.y), thousandths(p.z)})},
                               {"hp", player->CurrentHP.Value()},
                               {"pushed", std::move(pushed)}});
}

// The game is attached before the level, which is looked up through it. Commands run before
// gestures are driven, so a gesture queued in this frame is also pressed in it.
void ScenarioRunner::BeforeFrame() {
    AttachToData();
    AttachToGui();
    AttachToGame();
    AttachToLevel();
    // The back key was down for one frame.
    if (_backHeld) {
        // This comes ahead of the early return below, so the key is released even if the script
        // finished in the frame that pressed it.
        platform::Input::ReleaseKey(platform::Input::KeyCode::Escape);
        _backHeld = false;
    }
    if (!_readyAt || _finished) return;
    const double now = Now();
    // The small tolerance absorbs rounding in the subtraction: 0.3 - 0.1 gives slightly less than
    // 0.2, and a command at 0.2 would otherwise slip by a frame. Commands run strictly in list
    // order, so one that is not due holds back all those behind it, and a quit stops the rest of
    // the same frame.
    while (!_finished && _next < _commands.size() && _commands[_next].at <= now + 1e-9)
        RunCommand(_commands[_next++], now);
    if (!_finished) DriveGestures(now);
}

// Ends the run with a message that names the command's place in the script. It empties the gesture
// queue, so a reference to a gesture is dead once this returns; the command itself lives in the
// command list and is unaffected.
void ScenarioRunner::Fail(const ScriptCommand& command, const std::string& message) {
    _error = fmt::format("{0}: {1}", command.where, message);
    _finished = true;
    _gestures.clear();
}

// Searches the window stack from the top down and returns the centre of the first usable control
// of that exact name, provided a tap there would reach it. Otherwise the result is empty and why
// holds the reason.
std::optional<glm::vec2> ScenarioRunner::FindButton(const std::string& name, std::string& why) const {
    using platform::ui::Selectable;
    kelvane::gui::GuiManager* manager = _guiManager.Get();
    const std::vector<kelvane::gui::GuiControllerBase*> windows =
        manager ? manager->StackWindows() : std::vector<kelvane::gui::GuiControllerBase*>{};
    std::vector<std::string> open;  // visible windows, top first, for the message
    std::string disabledIn;         // the topmost window with a button of that name that cannot be pressed
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        kelvane::gui::GuiControllerBase* window = *it;
        if (window->IsHidden() || !window->gameObject()->activeInHierarchy()) continue;
        open.push_back(WindowName(window));
        std::vector<Selectable*> controls;
        window->gameObject()->GetComponentsInChildren(controls);
        for (Selectable* control : controls) {
            if (control->gameObject()->name() != name) continue;
            // A disabled control does not end the search, since a usable one of the same name may
            // follow in this window or a lower one. The first window where this happened is kept
            // for the message.
            if (!control->isActiveAndEnabled() || !control->IsInteractable()) {
                if (disabledIn.empty()) disabledIn = open.back();
                continue;
            }
            auto* rect = dynamic_cast<platform::ui::RectTransform*>(control->transform());
            if (!rect) continue;
            const glm::vec2 at = rect->screenRect().center();
            // A real tap: whatever is drawn over the button gets it instead.
            const platform::ui::RaycastResult hit = platform::ui::EventSystem::Current().Raycast(at);
            // The raycast may hit some other object than the control, so the hit is first mapped
            // to the object that handles clicks for it, and that one is compared.
            platform::GameObject* receiver =
                hit.isValid()
                    ? platform::ui::EventSystem::GetEventHandler<platform::ui::IPointerClickHandler>(hit.gameObject.Get())
                    : nullptr;
            if (receiver != control->gameObject()) {
                // A covered button ends the search at once: pressing its position would act on
                // something else, and the message names what would be hit.
                why = fmt::format("the tap at ({0:.0f}, {1:.0f}) on \"{2}\" in {3} lands on \"{4}\"", at.x, at.y, name,
                                  open.back(), hit.isValid() ? hit.gameObject.Get()->name() : "nothing");
                return std::nullopt;
            }
            return at;
        }
    }
    std::string shown;
    for (const auto& w : open) shown += (shown.empty() ? "" : ", ") + w;
    // A disabled button is the more precise reason, so it is reported ahead of the list of open
    // windows.
    if (!disabledIn.empty())
        why = fmt::format("\"{0}\" in {1} is not active and interactable", name, disabledIn);
    else
        why = fmt::format("no button \"{0}\" in the open windows ({1})", name, shown.empty() ? "none" : shown);
    return std::nullopt;
}

// Start and click share this path and both look for command.button; the kind changes only the
// wording. A failure here finishes the run.
std::optional<glm::vec2> ScenarioRunner::FindClickTarget(const ScriptCommand& command) {
    std::string why;
    std::optional<glm::vec2> at = FindButton(command.button, why);
    if (!at)
        Fail(command, fmt::format("{0}: {1}",
                                  command.kind == ScriptCommand::Kind::Start ? "start" : "click " + command.button, why));
    return at;
}

// Writes each visible label's measured text size beside the size of its rectangle, so that a
// reader of the trace can find text too large for its place.
void ScenarioRunner::WriteLabels() {
    kelvane::gui::GuiManager* manager = _guiManager.Get();
    if (!manager) return;
    for (kelvane::gui::GuiControllerBase* window : manager->StackWindows()) {
        if (window->IsHidden() || !window->gameObject()->activeInHierarchy()) continue;
        std::vector<platform::ui::Text*> labels;
        window->gameObject()->GetComponentsInChildren(labels);
        for (platform::ui::Text* label : labels) {
            const std::string text = label->plainText();
            auto* rect = dynamic_cast<platform::ui::RectTransform*>(label->transform());
            // Labels that are disabled, empty or without a rectangle are skipped before anything
            // is measured.
            if (!label->isActiveAndEnabled() || text.empty() || !rect) continue;
            const float size = label->effectiveFontSize();
            const glm::vec2 drawn = platform::ui::Text::Measure(text, size, label->font(), label->fontStyle());
            const glm::vec2 room = rect->rect().size();
            _trace.Write(Now(), "label",
                         ordered_json{{"window", WindowName(window)},
                                      {"name", label->gameObject()->name()},
                                      {"text", text},
                                      {"size", size},
                                      {"width", drawn.x},
                                      {"height", drawn.y * label->lineSpacing()},
                                      {"roomWidth", room.x},
                                      {"roomHeight", room.y}});
        }
    }
}

// The overlay is scanned after every frame rather than listened to, so a message must still be
// there when the tick ends to be traced.
void ScenarioRunner::TraceOverlayMessages() {
    kelvane::gui::GuiManager* manager = _guiManager.Get();
    if (!manager) return;
    for (kelvane::gui::GuiControllerBase* window : manager->StackWindows()) {
        if (!dynamic_cast<kelvane::gui::controllers::ScreenMessage*>(window)) continue;
        std::vector<kelvane::gui::controllers::elements::MessageElement*> messages;
        window->gameObject()->GetComponentsInChildren(messages);
        for (auto* message : messages) {
            // insert reports whether the id is new, so each message element is written once, with
            // the text it holds at that time, however many frames it stays up.
            if (!_messagesSeen.insert(message->InstanceId()).second) continue;
            const platform::ui::Text* label = message->_messageText.Get();
            Write("message", ordered_json{{"text", label ? label->text() : std::string()}});
        }
    }
}

void ScenarioRunner::AfterFrame() {
    TraceOverlayMessages();
    TraceLoadingScreen();
}

// The loading screen covers the game and takes every touch until its scene is unloaded.
void ScenarioRunner::TraceLoadingScreen() {
    // Once the screen has gone, the scene lookup is skipped for the rest of the run and "loaded"
    // cannot be written again.
    if (_loadingScreen == LoadingScreen::Gone) return;
    const bool up = platform::Engine::Current().scenes().GetSceneByName(kelvane::hypercasual::scenes::kLoadingSceneName);
    if (up) {
        // Absence counts as gone only after the scene has been seen; before that it may simply not
        // have been loaded yet.
        _loadingScreen = LoadingScreen::Up;
    } else if (_loadingScreen == LoadingScreen::Up) {
        _loadingScreen = LoadingScreen::Gone;
        Write("loaded");
    }
}

void ScenarioRunner::Write(const std::string& ev, ordered_json fields) { _trace.Write(Now(), ev, std::move(fields)); }

// Carries out key, resize, label and quit commands at once, while pointer commands are only queued
// for DriveGestures. The screen size is read for each command, so a swipe after a resize fits the
// new size.
void ScenarioRunner::RunCommand(const ScriptCommand& command, double now) {
    using Kind = ScriptCommand::Kind;
    const glm::vec2 screen(static_cast<float>(platform::ui::Screen::width()),
                           static_cast<float>(platform::ui::Screen::height()));
    const glm::vec2 centre = screen * 0.5f;
    switch (command.kind) {
        case Kind::Start:
        // The centre is only a placeholder. The button is looked up when the gesture's turn comes,
        // because earlier gestures may open or close windows. The queue keeps a pointer into the
        // command list, which therefore must not be altered while the script runs.
        case Kind::Click: _gestures.push_back({centre, centre, now, 0.0, false, &command}); break;
        case Kind::Back:
            // The tick that follows sees the key down; the next BeforeFrame lets it go.
            platform::Input::PressKey(platform::Input::KeyCode::Escape);
            _backHeld = true;
            break;
        case Kind::Labels: WriteLabels(); break;
        // Gestures still in the queue are not played, since BeforeFrame stops driving them once
        // the run is finished.
        case Kind::Quit: _finished = true; break;
        case Kind::Resize:
            // With a window, the hook resizes the window itself; without one, the screen size is
            // set directly.
            if (_resize)
                _resize(command.size.x, command.size.y);
            else
                platform::ui::Screen::SetSize(command.size.x, command.size.y);
            _trace.Write(now, "resize", ordered_json{{"width", command.size.x}, {"height", command.size.y}});
            break;
        case Kind::Swipe: {
            const glm::vec2 dir(static_cast<float>(command.direction.x), static_cast<float>(command.direction.y));
            // The stroke covers 0.4 of the screen from the centre and so ends inside it. On a
            // 540x960 screen, direction (1, 0) goes from (270, 480) to (486, 480) in 0.1 seconds.
            _gestures.push_back({centre, centre + dir * screen * 0.4f, now, 0.1});
            break;
        }
        case Kind::Drag: _gestures.push_back({command.from, command.to, now, command.duration}); break;
        case Kind::Tap: _gestures.push_back({command.from, command.from, now, 0.0}); break;
    }
}

void ScenarioRunner::DriveGestures(double now) {
    if (_gestures.empty()) return;
    auto& events = platform::ui::EventSystem::Current();
    Gesture& g = _gestures.front();  // one pointer: gestures play one after the other
    if (!g.pressed) {
        if (g.click) {
            const std::optional<glm::vec2> at = FindClickTarget(*g.click);
            // Fail has emptied the queue, so g no longer refers to anything and must not be
            // touched.
            if (!at) return;
            g.from = g.to = *at;
        }
        g.pressed = true;
        // Timing starts at the press, not when the command was queued, so a gesture that had to
        // wait still takes its full duration.
        g.start = now;
        events.PointerDown(kScriptPointer, g.from);
        // The release comes in a later frame at the earliest, so the game gets a tick with the
        // pointer down even for a tap.
        return;
    }
    // A duration of zero counts as complete, which avoids dividing by it. For a swipe of 0.1
    // seconds, 0.05 seconds after the press gives t = 0.5, half of the way.
    const double t = g.duration <= 0 ? 1.0 : std::min(1.0, (now - g.start) / g.duration);
    const glm::vec2 at = g.from + (g.to - g.from) * static_cast<float>(t);
    if (g.to != g.from) events.PointerMove(kScriptPointer, at);
    if (t >= 1.0) {
        // Releases at the exact end point, whatever the frame time. Erasing the entry ends the
        // life of g, and the next gesture is pressed in the next frame.
        events.PointerUp(kScriptPointer, g.to);
        _gestures.erase(_gestures.begin());
    }
}

// Makes one line per level, such as "Level 1: won, multiplier x3, reward 50". A won level whose
// reward was not collected before the run ended says so.
std::vector<std::string> ScenarioRunner::PlayedLevels() const {
    std::vector<std::string> lines;
    for (const PlayedLevel& level : _played) {
        std::string line = fmt::format("Level {0}: ", level.number);
        if (level.result.empty()) {
            // The level on screen when the run ended: listed only once it was started.
            if (&level != &_played.back() || !_started) continue;
            line += "not finished";
        } else {
            line += fmt::format("{0}, multiplier x{1}, reward ", level.result, level.multiplier);
            line += level.reward ? std::to_string(*level.reward) : std::string("not collected");
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Describes the state at the end of the run, with zeros for whatever is not there. The result and
// multiplier belong to the last completed level, not to one still in play, and levelNumber is the
// stored value, without the 1 that OnLevelReady adds.
void ScenarioRunner::WriteSummary() {
    const glm::vec2 tile = PlayerTile();
    int hp = 0;
    if (PlayerInfo* p = Player()) hp = p->CurrentHP.Value();
    _trace.Write(Now(), "summary",
                 ordered_json{{"result", _result},
                              {"multiplier", _multiplier},
                              {"hp", hp},
                              {"x", static_cast<int>(tile.x)},
                              {"z", static_cast<int>(tile.y)},
                              {"money", _data ? _data->Money.Value() : 0},
                              {"levelNumber", _data ? _data->CurrentLevelNumber.Value() : 0}});
}

}  // namespace hc::app
