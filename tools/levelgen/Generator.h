#pragma once
// The level generator: sketches candidate levels (LevelSketch.h) and keeps those that pass the
// game's level checks and that the solver proves winnable, exact under the model on every path, at
// the asked difficulty. The same seed gives the same levels.
//
// What the difficulty asks for grows with it: more turns on the main route, more food and enemies
// (each enemy needing the meal before it), more trap dead ends and food detours. A candidate is
// kept when its measured difficulty (Search.h) lies within `tolerance` of the asked one and, from
// difficulty 3 on, when it also has a way to lose (a trap or a fight too strong) and a best
// multiplier that only the right route wins. After `attempts` candidates without one, the closest
// proven candidate is given, marked as outside the tolerance.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/config/ConfigTypes.h"
#include "gamedata/level/LevelData.h"
#include "tools/levelgen/LevelSketch.h"
#include "tools/levelsolve/LevelSolver.h"

namespace hc::levelgen {

struct GenerateRequest {
    std::uint64_t seed = 1;
    int width = 9, height = 15;
    double difficulty = 3;
    int count = 1;
    double tolerance = 0.75;
    int attempts = 3000;             // candidates per level before settling for the closest
    std::string namePrefix = "gen";  // level k is "<prefix>-<seed>-<k>.json"
};

struct GeneratedLevel {
    std::string name;  // file name
    std::string text;  // the level file
    kelvane::hypercasual::LevelData level;
    levelsolve::LevelReport report;
    bool withinTolerance = true;
    int candidates = 0;  // sketches drawn for it
};

// The parameters a sketch is drawn with for this difficulty on this grid (before jitter).
SketchParams ParamsFor(double difficulty, int width, int height, int maxMult);

// Throws std::invalid_argument for a grid too small for the finish column and a route.
std::vector<GeneratedLevel> Generate(const GenerateRequest& request, const kelvane::hypercasual::CoreConfig& core);

}  // namespace hc::levelgen
