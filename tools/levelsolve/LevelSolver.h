#pragma once
// Solving one level file with the level model (tools/levelmodel): every swipe sequence is searched
// (Search.h) and the figures of the level reported, and the best route can be written as a script
// for the game's headless runner.
//
// A swipe whose outcome the model cannot tell exactly (the game's frame timing may decide, see
// LevelModel.h) is never relied on: it counts as a loss in the search and the level is reported as
// not covered exactly (`inexactSwipes`, with the first reason). Shipped and generated levels have
// none. A swipe whose outcome is exact but whose events may differ is relied on and counted.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gamedata/config/ConfigTypes.h"
#include "gamedata/level/LevelData.h"
#include "levelmodel/LevelModel.h"
#include "tools/levelsolve/Search.h"

namespace hc::levelsolve {

struct LevelReport {
    std::string file;
    int width = 0, height = 0;
    SearchResult search;
    std::size_t inexactSwipes = 0;        // swipes, over all states searched, whose outcome the model cannot tell
    std::string firstInexact;             // why, for the first of them
    std::size_t eventsInexactSwipes = 0;  // swipes whose outcome is exact but whose events may differ
                                          // (a long finish push may meet the far wall first)
    // Winnable, searched to the end and exact everywhere: every figure holds in the game.
    bool Proven() const { return search.verdict == SearchResult::Verdict::Winnable && inexactSwipes == 0; }
};

// Solves a parsed level under the configuration's rules.
LevelReport SolveLevel(const kelvane::hypercasual::LevelData& level, const kelvane::hypercasual::CoreConfig& core,
                       const SearchBudget& budget = {});

// The best route as a runner script: `start` at 1.25 s, then each swipe once the one before has
// played out (paced by the tiles it moves and the fights it has, in the configuration's speeds),
// and `quit` once the finish push and the death timeout are over. Empty without a route.
std::string RouteScript(const kelvane::hypercasual::LevelData& level, const kelvane::hypercasual::CoreConfig& core,
                        const std::vector<Swipe>& route);

// The report as one JSON object (file, size, verdict and every figure).
nlohmann::ordered_json ReportJson(const LevelReport& report);
// One line of the text table.
std::string ReportLine(const LevelReport& report);

}  // namespace hc::levelsolve
