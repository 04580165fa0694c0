#pragma once
// levelmodel: the encounter rules of one level as a small grid model, for tests and level tools
// (solvers, generators). It reads levels through the game's parser (LevelData is data) but none of
// the game's rule code: the rules below are written out here on their own.
//
//   Model model(level, Rules::From(core));     // a checked level and the configuration in force
//   Model model = LoadModel("my.json", "assets/config");  // the same from files
//   State s = model.Start();
//   Step step = model.Apply(s, Swipe::Up);     // the events in order and the next state
//   if (!step.exact) ...                       // the game's timing may decide (see below)
//   std::unordered_set<State, StateHash> seen;  // states compare and hash for pruning
//
// The rules (a swipe slides the player tile by tile until something stops it):
//   wall    the player stops on the tile before it: Wall(that tile). A swipe into an adjacent wall
//           gives Wall(the player's own tile).
//   food    eaten in passing: hit points + its hit points; Food(tile, hp after).
//   enemy   a fight: with P the player's hit points and E the enemy's, the player keeps P - E when
//           P > E and the enemy dies; otherwise (a draw too) the player loses. Enemy(tile, before
//           P, enemy E, hp after). The fight pushes the enemy along for pushTiles tiles
//           (blockPushSpeed x playerBasePushEnemyDuration / tileSize, 2 in the shipped tuning):
//           what lies on the tiles behind the enemy that the push reaches for sure (k tiles behind
//           it with k <= pushTiles - 0.5; the next tile, k = 1, when pushTiles is 2) is met during
//           the fight:
//             food      counts in the fight: the fight becomes P + food against E;
//             a wall    stops the player on the tile before it; the fight still ends as it ends;
//             an enemy  ends the fight at once (its outcome stands) and the next one begins;
//             '='       is crossed (see the finish).
//           A fight won goes on sliding from the last of those tiles. A fight lost kills the
//           player where the push ends (pushTiles - 1 tiles past the tile before the enemy), or
//           where a wall stopped it, or, when another enemy comes first, on the tile before it:
//           Death(tile). Each enemy is fought once; a beaten one is gone.
//   finish  crossing '=' (only along +z into 'B': the level checks wall the finish column in):
//           FinishLine('=' tile). Input is locked from then on. The block: Block(tile, before = hp)
//           and the finish push, which wins multiplier r = floor(Remap(0, maxHp, minMult, maxMult,
//           hp)) and ends on multiplier tile r: Win(that tile, r). Out of hit points after the line
//           but before the block (a fight lost across it): Win at max(1, floor(minMult)) where the
//           player stands, the block is not met.
//   a player that is dead or has won takes no further part: every later swipe changes nothing.
//
// Exact, i.e. what the game does at any frame rate, for every level the game's level checks
// accept, when each swipe is made once the one before has played out (the player stands), except
// where Step.exact is false, which Apply says when it happens:
//   - a fight the player loses while the tiles its push may or may not reach (k with
//     pushTiles - 0.5 < k < pushTiles + 0.5) hold anything but plain floor: then whether the player
//     meets that thing before its hit points run out is a matter of frames;
//   - a fight lost whose death tile is not clear (pushTiles - 1 near a half tile);
//   - a finish reached with hit points so high that the push may or may not reach the wall beyond
//     the farthest multiplier tile (hp >= maxHp x (1 - 0.5 / (tiles from '=' to that tile))): a
//     Wall event may or may not come before the Win.
// Levels that avoid these -- no lost fight in front of anything but floor, modest hit points at the
// finish -- are covered exactly on every path.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gamedata/config/ConfigTypes.h"
#include "gamedata/level/LevelData.h"

namespace hc::levelmodel {

using kelvane::hypercasual::GridPos;
using kelvane::hypercasual::LevelData;

enum class Swipe { Up, Down, Left, Right };  // +z, -z, -x, +x
inline constexpr Swipe kSwipes[] = {Swipe::Up, Swipe::Down, Swipe::Left, Swipe::Right};
const char* NameOf(Swipe swipe);  // "up", "down", "left", "right" (as the game's scripts write them)

// The configuration values the rules read.
struct Rules {
    float maxHp = 100;
    float minMult = 1, maxMult = 5;
    float pushTiles = 2;  // tiles an enemy is pushed in a fight
    static Rules From(const kelvane::hypercasual::CoreConfig& core);
};

enum class Outcome { Playing, Won, Dead };

struct State {
    GridPos player;
    std::int32_t hp = 0;
    std::vector<bool> food;     // still there, in the level's food order
    std::vector<bool> enemies;  // still there (not beaten), in the level's enemy order
    Outcome outcome = Outcome::Playing;
    std::int32_t multiplier = 0;  // once won

    friend bool operator==(const State&, const State&) = default;
};

struct StateHash {
    std::size_t operator()(const State& state) const;
};

struct Event {
    enum class Kind { Food, Enemy, Wall, FinishLine, Block, Win, Death };
    Kind kind = Kind::Wall;
    GridPos tile;                 // food, enemy, block, '=': its tile; wall, win, death: where the player ends
    std::int32_t hp = 0;          // the player's hit points after the event (a fight: once it has played out)
    std::int32_t before = 0;      // Enemy, Block: the player's hit points when it was met
    std::int32_t enemyHp = 0;     // Enemy: the enemy's hit points; Block: the block's (it takes the player's)
    std::int32_t multiplier = 0;  // Win

    friend bool operator==(const Event&, const Event&) = default;
};
const char* NameOf(Event::Kind kind);  // "food", "enemy", "wall", "finish", "block", "win", "death"
std::string ToString(const Event& event);

struct Step {
    State next;
    std::vector<Event> events;
    bool exact = true;
    std::string inexact;  // why not, when !exact
    // The next state (and so the outcome) is exact even where the events are not: false only when
    // the game's timing may change where the player ends, its hit points or what is left. A finish
    // push that may reach the far wall is the one case of events alone (a Wall before the Win).
    bool outcomeExact = true;
    int tilesMoved = 0;  // how far the player went (for pacing scripts)
    int fights = 0;      // fights begun, the finish push included
};

class Model {
public:
    // A level that passed the game's checks. Throws std::invalid_argument for one the rules do not
    // fit (no walled single-tile finish column).
    Model(LevelData level, Rules rules);

    const LevelData& Level() const { return _level; }
    const Rules& GetRules() const { return _rules; }
    State Start() const;
    Step Apply(const State& state, Swipe swipe) const;

private:
    struct Slide;
    int FoodAt(GridPos pos) const;   // index into food, -1 when none
    int EnemyAt(GridPos pos) const;  // index into enemies, -1 when none

    LevelData _level;
    Rules _rules;
    std::vector<int> _foodIndex, _enemyIndex;  // by cell (row * width + column), -1 when none
};

// Reads core.json of configDir and checks the level file by the game's level rules of that
// configuration. Throws DataLoadError (file, line, column, key) when either is refused.
Model LoadModel(const std::filesystem::path& levelFile, const std::filesystem::path& configDir);

}  // namespace hc::levelmodel
