#pragma once
// The layout half of the level generator: one candidate level drawn from a few parameters. Whether
// a candidate is kept is for the solver to say (see Generator.h).
//
// A sketch is a grid of wall tiles ('#') with corridors carved into it:
//   - the finish column at the top: '=' under the block 'B' and the multiplier tiles 1..maxMult
//     above it, walled in on both sides so that only a slide along +z from below reaches it;
//   - the main route: from 'P', `turns` slides that each end against a wall tile kept for that
//     purpose (a slide stops only at walls), then the slides that bring the player under the finish
//     column and up through '=';
//   - dead ends off the route's resting tiles, ending at a kept wall: `traps` hold an enemy too
//     strong for the player, `detours` hold food that the best route may need;
//   - food and enemies on the main route in the order it passes them, every enemy after a meal of
//     its own and sized so that it needs that meal (eat in the right order or lose the fight);
//     enemies <= foods.
// The hit points are sized along the main route only; other routes may do better or worse.
#include <optional>
#include <string>
#include <vector>

#include "tools/levelgen/Rng.h"

namespace hc::levelgen {

struct SketchParams {
    int width = 9;
    int height = 15;
    int maxMult = 5;  // multiplier tiles above the block
    int turns = 2;    // slides of the main route before the approach to the finish
    int foods = 1;
    int enemies = 0;
    int traps = 0;
    int detours = 0;
    int playerHp = 10;
    int finishHp = 60;  // hit points the main route should bring to the block (about)
    int spacing = 2;    // route tiles from one item to the next (at least 3 next to an enemy)
    // Enemies only where a lost fight ends the same at any frame rate (the level model's exactness:
    // plain floor two tiles beyond them). Off packs the route tighter, for stress tests of the solver.
    bool exactFights = true;
};

struct LevelSketch {
    std::vector<std::string> rows;  // top row first, as a level file holds them
    int playerHp = 10;
    std::vector<int> food;  // reading order, as the level file lists them
    std::vector<int> enemies;
    bool showTutorial = false;
};

// Nothing when this draw could not lay the route out on the grid (try another draw).
std::optional<LevelSketch> SketchLevel(Rng& rng, const SketchParams& params);

// The level file text, in the layout of the shipped levels (one grid row a line).
std::string LevelJson(const LevelSketch& sketch);

// The smallest grid a sketch can use for maxMult multipliers.
inline int MinHeight(int maxMult) { return maxMult + 6; }
inline constexpr int kMinWidth = 5;

}  // namespace hc::levelgen
