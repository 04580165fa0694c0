#pragma once
// Random small levels for model-based tests, as level-file JSON. The same seed gives the same text
// on every machine (the draws are made here, not by the standard library's distributions).
//   RandomLevelText(seed)  a level whose finish column is walled in ('=' under 'B' under the
//                          multiplier tiles, '#' around them) above a play area of one of two kinds:
//                          "line": one corridor along the bottom and one up the finish column, the
//                          encounters packed tightly on them (fights in a row, meals behind enemies,
//                          enemies in front of walls and of the finish line); "maze": random
//                          straight corridors with turns. Food and enemies stand on the corridors.
// Not every text passes the level checks (the finish may be out of reach): parse it and draw the
// next seed when it is refused.
#include <cstdint>
#include <string>

namespace hc::levelmodel {

struct RandomLevelOptions {
    int multiplierTiles = 5;  // at least floor(maxMult) of the configuration in force
    int maxPlayerHp = 40;
    int maxFoodHp = 25;
    int maxEnemyHp = 40;
};

std::string RandomLevelText(std::uint32_t seed, const RandomLevelOptions& options = {});

}  // namespace hc::levelmodel
