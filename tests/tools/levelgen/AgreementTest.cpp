// The solver and the game agree: for every shipped level and for generated levels of mixed
// difficulty, the solver proves the level winnable, and its best route, played by the real game
// headless, gives the same encounters in the same order (food, fights, stops, the finish) and
// wins with the multiplier the solver predicted, on the tile it predicted.
//
// ctest plays a fixed small set of generated levels; for long runs set HC_AGREEMENT_LEVELS (levels
// per batch, 8 batches) and run this binary, as scripts/level-agreement does.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/ScenarioHarness.h"
#include "gamedata/config/ConfigLoader.h"
#include "support/TestNames.h"
#include "tools/levelgen/Generator.h"
#include "tools/levelgen/ShippedLevels.h"
#include "tools/levelsolve/LevelSolver.h"

namespace {

namespace kh = kelvane::hypercasual;
using hc::levelsolve::LevelReport;
using hc::testing::Played;
using hc::testing::TempFile;

using shipped_levels::FindShippedLevel;
using shipped_levels::ShippedLevelNames;
using shipped_levels::ShippedSet;

// The encounters of a route as the model tells them, in the trace's terms, and where it ends.
struct ModelRun {
    std::vector<std::string> events;
    hc::levelmodel::State end;
    bool finishEventsExact = true;  // false: a long finish push may meet the far wall before the win
};

ModelRun PlayModel(const kh::LevelData& level, const std::vector<hc::levelmodel::Swipe>& route) {
    using Kind = hc::levelmodel::Event::Kind;
    const hc::levelmodel::Model model(level, hc::levelmodel::Rules::From(ShippedSet().core));
    ModelRun run;
    run.end = model.Start();
    for (auto swipe : route) {
        const hc::levelmodel::Step step = model.Apply(run.end, swipe);
        for (const auto& e : step.events) {
            switch (e.kind) {
                case Kind::Food: run.events.push_back(fmt::format("food {}", e.hp)); break;
                case Kind::Enemy: run.events.push_back(fmt::format("enemy {} {}", e.before, e.enemyHp)); break;
                case Kind::Block: run.events.push_back(fmt::format("enemy {} {}", e.before, e.before)); break;
                case Kind::Wall: run.events.push_back(fmt::format("wall {} {}", e.tile.column, e.tile.row)); break;
                case Kind::FinishLine: run.events.push_back("finish"); break;
                case Kind::Win: run.events.push_back("win"); break;
                case Kind::Death: run.events.push_back("die"); break;
            }
        }
        if (!step.exact) run.finishEventsExact = false;
        run.end = step.next;
    }
    return run;
}

std::vector<std::string> TraceEvents(const Played& run) {
    std::vector<std::string> out;
    for (const auto& e : run.events) {
        const std::string ev = e.at("ev");
        if (ev == "food")
            out.push_back(fmt::format("food {}", e.at("hp").get<int>()));
        else if (ev == "enemy")
            out.push_back(fmt::format("enemy {} {}", e.at("player").get<int>(), e.at("enemy").get<int>()));
        else if (ev == "wall")
            out.push_back(fmt::format("wall {} {}", e.at("x").get<int>(), e.at("z").get<int>()));
        else if (ev == "finish" || ev == "win" || ev == "die")
            out.push_back(ev);
    }
    return out;
}

// Solves the level in `file` and plays its best route through the game.
void ExpectTheGameAgrees(const kh::LevelData& level, const std::string& file, const std::string& text) {
    const LevelReport report = hc::levelsolve::SolveLevel(level, ShippedSet().core);
    ASSERT_TRUE(report.Proven()) << hc::levelsolve::ReportLine(report) << "\n" << text;
    const auto& route = report.search.bestRoute;
    TempFile script(".txt", hc::levelsolve::RouteScript(level, ShippedSet().core, route));
    const Played run = hc::testing::Play({"--level", file, "--script", script.path()});
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto& summary = run.summary();
    const ModelRun model = PlayModel(level, route);
    std::vector<std::string> played = TraceEvents(run);
    if (!model.finishEventsExact) {
        // The one thing the model leaves open: whether the push meets the far wall before the win.
        const auto finish = std::find(played.rbegin(), played.rend(), "finish");
        const auto from = finish == played.rend() ? played.begin() : finish.base();
        played.erase(std::remove_if(from, played.end(), [](const std::string& e) { return e.rfind("wall", 0) == 0; }),
                     played.end());
    }
    EXPECT_EQ(played, model.events) << text << "\nscript:\n"
                                    << hc::levelsolve::RouteScript(level, ShippedSet().core, route);
    EXPECT_EQ(summary.at("result"), "win") << text;
    EXPECT_EQ(summary.at("multiplier"), report.search.bestMultiplier) << text;
    EXPECT_EQ(summary.at("x"), model.end.player.column);
    EXPECT_EQ(summary.at("z"), model.end.player.row);
}

class ShippedLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedLevel, IsProvenAndItsBestRouteWinsInTheGameAsPredicted) {
    const std::string file = hc::testing::AssetsDir() + "/" + GetParam();
    const kh::LevelData* level = FindShippedLevel(GetParam());
    ASSERT_NE(level, nullptr);
    ExpectTheGameAgrees(*level, file, "");
}

INSTANTIATE_TEST_SUITE_P(All, ShippedLevel, ::testing::ValuesIn(ShippedLevelNames()),
                         [](const auto& info) { return AsTestName(info.param); });

// Eight batches of generated levels, from the simplest to large grids with traps and detours:
// about two hundred levels in all, fewer of the large ones, which take longest to make.
struct Batch {
    int width, height;
    double difficulty;
    int levels;
};
constexpr Batch kBatches[] = {{5, 12, 1, 30},  {7, 13, 3, 30},   {9, 15, 5, 30},   {9, 15, 7, 30},
                              {11, 17, 9, 30}, {13, 19, 11, 30}, {15, 21, 14, 20}, {19, 25, 17, 6}};

// HC_AGREEMENT_LEVELS=N plays N levels in every batch instead (scripts/level-agreement).
int LevelsPerBatch(const Batch& b) {
    const char* env = std::getenv("HC_AGREEMENT_LEVELS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : b.levels;
}

class GeneratedLevels : public ::testing::TestWithParam<int> {};

TEST_P(GeneratedLevels, AreProvenAndTheirBestRoutesWinInTheGameAsPredicted) {
    const Batch& b = kBatches[GetParam()];
    hc::levelgen::GenerateRequest request;
    request.seed = 9000 + static_cast<std::uint64_t>(GetParam());
    request.width = b.width;
    request.height = b.height;
    request.difficulty = b.difficulty;
    request.count = LevelsPerBatch(b);
    for (const auto& g : hc::levelgen::Generate(request, ShippedSet().core)) {
        SCOPED_TRACE(g.name);
        TempFile file(".json", g.text);
        ExpectTheGameAgrees(g.level, file.path(), g.text);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Batches, GeneratedLevels, ::testing::Range(0, static_cast<int>(std::size(kBatches))));

}  // namespace
