#pragma once
// SoakDriver: plays the running game on and on the way a careless player would. Called before
// every engine tick, it taps the play button in the lobby, the continue button of the win and
// fail screens and "not now" of the rate-us prompt as soon as they can be pressed, and in play
// swipes in random directions (from the seed) until the level ends. A level still in play after 90
// game seconds has trapped the player where nothing can end it (a dead end without enemies); the
// driver then restarts it, as a player would by restarting the game. It counts the levels that end
// and the store's writes during each.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/Object.h"
#include "platform/Reactive.h"

namespace kelvane::gui {
class GuiManager;
}

namespace kelvane::hypercasual {
class CGame;
}  // namespace kelvane::hypercasual

namespace hc::soak {

class SoakDriver {
public:
    // `gameTime` is the engine's game clock in seconds.
    SoakDriver(std::uint32_t seed, std::function<double()> gameTime);
    ~SoakDriver();

    void BeforeFrame();

    // Levels that ended (won, lost or given up) so far.
    int levelsEnded() const { return _ended; }
    int levelsWon() const { return _won; }
    int levelsGivenUp() const { return _abandoned; }
    // The store's writes during each ended level (from one end to the next).
    const std::vector<std::uint64_t>& writesPerLevel() const { return _writesPerLevel; }
    // The longest a level went on without ending, in game seconds.
    double longestLevel() const { return _longestLevel; }
    // Where the game stands (level, play, the visible windows and their buttons), for a report.
    std::string Describe() const;

private:
    struct Gesture {
        glm::vec2 from, to;
        int frames = 1;  // over which the pointer moves from `from` to `to`
        int done = -1;   // frames since it was pressed; -1 before
    };
    void Attach();
    // The centre of the active, interactable control called `name` in the topmost visible window.
    std::optional<glm::vec2> ButtonAt(const char* name) const;
    void Drive();
    void EndLevel();

    std::mt19937 _random;
    std::function<double()> _gameTime;
    std::shared_ptr<kelvane::hypercasual::CGame> _game;
    platform::Weak<kelvane::gui::GuiManager> _gui;
    platform::DisposableBag _subscriptions;
    std::optional<Gesture> _gesture;
    double _nextActionAt = 0;
    double _levelStartedAt = 0;
    int _ended = 0, _won = 0, _abandoned = 0;
    bool _playing = false;
    std::uint64_t _writesAtLevelStart = 0;
    std::vector<std::uint64_t> _writesPerLevel;
    double _longestLevel = 0;
};

}  // namespace hc::soak
