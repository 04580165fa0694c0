// Level text -> the level parser and its checks (grid, counts, finish, slides, reachability).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/level/LevelParser.h"
#include "fuzz/FuzzTarget.h"

using namespace kelvane::hypercasual;

HC_FUZZ_TARGET(Level) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // The shipped rules ask for five multiplier tiles; one tile is the loosest.
    for (const int tiles : {1, 5}) {
        LevelRules rules;
        rules.multiplierTiles = tiles;
        rules.maxMult = static_cast<float>(tiles);
        std::vector<DataError> errors;
        auto level = TryParseLevelText(text, "level.json", errors, rules);
        for (const auto& error : errors) (void)error.ToString();
        if (level.has_value() != errors.empty()) __builtin_trap();  // a level is given exactly when nothing is wrong
    }
    return 0;
}
