/*
 * Turns the state of the running game into pointer events, one step of a gesture per frame.
 * BeforeFrame first looks for the game and its window manager, then asks Drive for a new gesture
 * only when none is under way, and sends the next press, move or lift to the event system.
 * Handlers subscribed in Attach keep the playing flag and level start time that Drive reads, and
 * every finished or abandoned level goes through EndLevel for its figures.
 */
#include "tools/soak/SoakDriver.h"

#include <array>

#include <fmt/format.h>

#include "contracts/CGUI.h"
#include "contracts/CGame.h"
#include "core/Container.h"
#include "gui/GuiManager.h"
#include "platform/GameObject.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Selectable.h"

namespace hc::soak {
namespace {

constexpr int kPointer = 0;
constexpr double kPauseAfterTap = 0.3;     // game seconds before the next action
constexpr double kPauseAfterSwipe = 0.45;  // about one slide of a few tiles
constexpr double kGiveUpAfter = 90;        // game seconds of play without the level ending

}  // namespace

SoakDriver::SoakDriver(std::uint32_t seed, std::function<double()> gameTime)
    : _random(seed), _gameTime(std::move(gameTime)) {}

SoakDriver::~SoakDriver() = default;

// Runs every frame because the game may not exist yet. The window manager is looked up again
// whenever the weak reference is empty, while the game is taken once, so the handlers are
// subscribed only once. They capture this, so the driver must stay in place while they are
// subscribed.
void SoakDriver::Attach() {
    if (!_gui) {
        auto gui = tarnwick::common::Modules::All().Resolve<kelvane::gui::CGUI>();
        if (gui) _gui = gui->GuiManager.Value();
    }
    if (_game) return;
    const auto& all = kelvane::hypercasual::CGame::Contracts();
    if (all.empty()) return;
    _game = all.front();
    // Writes made before the game was found are left out of the first level's count.
    _writesAtLevelStart = platform::PlayerPrefs::Store().writeCount();
    _subscriptions.Add(_game->StartGameplay.Subscribe([this] {
        _playing = true;
        _levelStartedAt = _gameTime();
    }));
    _subscriptions.Add(_game->OnLevelCompleted.Subscribe([this](bool win) {
        _playing = false;
        _won += win ? 1 : 0;
        EndLevel();
    }));
}

void SoakDriver::EndLevel() {
    ++_ended;
    const std::uint64_t writes = platform::PlayerPrefs::Store().writeCount();
    // The store's counter is cumulative, so a level gets the difference: 12 at the previous end
    // and 15 now gives 3.
    _writesPerLevel.push_back(writes - _writesAtLevelStart);
    _writesAtLevelStart = writes;
    _longestLevel = std::max(_longestLevel, _gameTime() - _levelStartedAt);
}

std::optional<glm::vec2> SoakDriver::ButtonAt(const char* name) const {
    kelvane::gui::GuiManager* manager = _gui.Get();
    if (!manager) return std::nullopt;
    const auto windows = manager->StackWindows();
    // Walks the stack from its back, skipping hidden and inactive windows.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        kelvane::gui::GuiControllerBase* window = *it;
        if (window->IsHidden() || !window->gameObject()->activeInHierarchy()) continue;
        std::vector<platform::ui::Selectable*> controls;
        window->gameObject()->GetComponentsInChildren(controls);
        for (platform::ui::Selectable* control : controls) {
            if (control->gameObject()->name() != name || !control->isActiveAndEnabled() || !control->IsInteractable())
                continue;
            if (auto* rect = dynamic_cast<platform::ui::RectTransform*>(control->transform()))
                return rect->screenRect().center();
        }
        return std::nullopt;  // only the topmost visible window takes taps
    }
    return std::nullopt;
}

// Works before Attach has found anything: the level index is then -1 and no windows are listed.
std::string SoakDriver::Describe() const {
    std::string out =
        fmt::format("level index {}, {}, input {}; windows:", _game ? _game->LvlNum.Value() : -1,
                    _playing ? "in play" : "not in play", _game && _game->BlockInput.Value() ? "blocked" : "open");
    if (kelvane::gui::GuiManager* manager = _gui.Get()) {
        for (kelvane::gui::GuiControllerBase* window : manager->StackWindows()) {
            if (window->IsHidden() || !window->gameObject()->activeInHierarchy()) continue;
            out += " " + window->gameObject()->name() + " (";
            std::vector<platform::ui::Selectable*> controls;
            window->gameObject()->GetComponentsInChildren(controls);
            for (platform::ui::Selectable* control : controls)
                out += fmt::format(" {}{}", control->gameObject()->name(),
                                   control->isActiveAndEnabled() && control->IsInteractable() ? "" : "[off]");
            out += " )";
        }
    }
    return out;
}

void SoakDriver::Drive() {
    const double now = _gameTime();
    // The pause runs from when a gesture is chosen, so the gesture's own frames count towards it.
    if (now < _nextActionAt) return;
    // Buttons come before swipes, in play or not; if the window has several, the first in this
    // list wins.
    for (const char* button : {"continueBtn", "backButton", "playBtn"}) {
        if (auto at = ButtonAt(button)) {
            _gesture = Gesture{*at, *at, 1};
            _nextActionAt = now + kPauseAfterTap;
            return;
        }
    }
    if (!_playing) return;
    if (now - _levelStartedAt > kGiveUpAfter) {
        // Trapped where nothing ends the level (a dead end with no enemy): a player would restart
        // the game, which loads the same level again.
        _playing = false;
        // The playing flag is cleared before the restart fires, so a StartGameplay raised during
        // that call is not overwritten. The game pointer is set here, since only a handler
        // subscribed through it turns the flag on.
        ++_abandoned;
        EndLevel();
        _game->RestartLevel.Fire(false);
        return;
    }
    static constexpr std::array<glm::vec2, 4> kDirections{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    const glm::vec2 screen(static_cast<float>(platform::ui::Screen::width()),
                           static_cast<float>(platform::ui::Screen::height()));
    const glm::vec2 centre = screen * 0.5f;
    const glm::vec2 direction = kDirections[std::uniform_int_distribution<std::size_t>(0, 3)(_random)];
    // Scales by width or height separately: on a 1000 by 2000 screen, a swipe along positive x
    // goes from 500 to 900, and one along positive y from 1000 to 1800.
    _gesture = Gesture{centre, centre + direction * screen * 0.4f, 6};
    _nextActionAt = now + kPauseAfterSwipe;
}

// The press takes a frame of its own. A tap lifts on the next frame without moving; a swipe moves
// on six more, at t = 1/6 to 1, and lifts on the last.
void SoakDriver::BeforeFrame() {
    Attach();
    if (!_gesture) Drive();
    if (!_gesture) return;
    auto& events = platform::ui::EventSystem::Current();
    Gesture& g = *_gesture;
    if (g.done < 0) {
        events.PointerDown(kPointer, g.from);
        g.done = 0;
        return;
    }
    ++g.done;
    const float t = std::min(1.0f, static_cast<float>(g.done) / static_cast<float>(g.frames));
    const glm::vec2 at = g.from + (g.to - g.from) * t;
    if (g.to != g.from) events.PointerMove(kPointer, at);
    if (t >= 1.0f) {
        events.PointerUp(kPointer, g.to);
        // Ends the life of the gesture that g refers to, so g must not be used after this.
        _gesture.reset();
    }
}

}  // namespace hc::soak
