// The level model against the real game: random levels (RandomLevels.h) and swipe sequences are
// played headless through the runner, at 60 frames a second on even seeds and 30 on odd ones; the
// trace must match the model's events one by one and end with the same hit points, multiplier and
// tile. Only levels and swipes the model covers exactly are played (others are drawn again).
//
// The default run is small enough for every build; longer runs take the environment:
//   HC_MODEL_SEEDS=3000 HC_MODEL_FIRST_SEED=100000 ctest --preset dev -R ModelVsGame -j 4
// A failing seed prints its level and script and keeps them under build/dev/model-failures/.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/ScenarioHarness.h"
#include "gamedata/config/ConfigLoader.h"
#include "gamedata/level/LevelParser.h"
#include "levelmodel/LevelModel.h"
#include "levelmodel/RandomLevels.h"

namespace {

using namespace hc::levelmodel;
using nlohmann::json;
namespace fs = std::filesystem;

constexpr int kShards = 8;
constexpr std::uint32_t kDefaultSeeds = 240;

std::uint32_t EnvNumber(const char* name, std::uint32_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)) : fallback;
}

const kelvane::hypercasual::ConfigSet& ShippedSet() {
    static const auto set = kelvane::hypercasual::LoadConfigSet(fs::path(hc::testing::AssetsDir()) / "config");
    return set;
}

// A small deterministic draw for the swipes.
struct Draw {
    std::uint64_t state;
    int Int(int lo, int hi) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return lo + static_cast<int>((state >> 33) % static_cast<std::uint64_t>(hi - lo + 1));
    }
};

// The shortest exactly-modelled swipes from the start to a win, if the model finds one.
std::optional<std::vector<Swipe>> WinningSwipes(const Model& model) {
    struct Seen {
        State from;
        Swipe swipe;
    };
    std::unordered_map<State, std::optional<Seen>, StateHash> seen;
    std::deque<State> queue{model.Start()};
    seen.emplace(model.Start(), std::nullopt);
    while (!queue.empty() && seen.size() < 4000) {
        const State s = queue.front();
        queue.pop_front();
        for (Swipe swipe : kSwipes) {
            const Step step = model.Apply(s, swipe);
            if (!step.exact || seen.count(step.next)) continue;
            seen.emplace(step.next, Seen{s, swipe});
            if (step.next.outcome == Outcome::Won) {
                std::vector<Swipe> path;
                for (State at = step.next; seen.at(at); at = seen.at(at)->from)
                    path.insert(path.begin(), seen.at(at)->swipe);
                return path;
            }
            if (step.next.outcome == Outcome::Playing) queue.push_back(step.next);
        }
    }
    return std::nullopt;
}

json TraceOf(const Event& e) {
    switch (e.kind) {
        case Event::Kind::Food: return {{"ev", "food"}, {"hp", e.hp}};
        case Event::Kind::Enemy: return {{"ev", "enemy"}, {"player", e.before}, {"enemy", e.enemyHp}};
        case Event::Kind::Wall: return {{"ev", "wall"}, {"x", e.tile.column}, {"z", e.tile.row}};
        case Event::Kind::FinishLine: return {{"ev", "finish"}};
        case Event::Kind::Block: return {{"ev", "enemy"}, {"player", e.before}, {"enemy", e.before}};
        case Event::Kind::Win: return {{"ev", "win"}};
        case Event::Kind::Death: return {{"ev", "die"}};
    }
    return {};
}

// One seed: a level, a script for the runner, and what the model says the trace holds.
struct Scenario {
    std::uint32_t seed = 0;
    std::string level, script;
    double dt = 1.0 / 60.0;
    std::vector<json> expected;  // the gameplay events, without their times
    json summary;
    int drawn = 0;  // levels drawn before one was covered exactly
};

Scenario MakeScenario(std::uint32_t seed) {
    const auto& core = ShippedSet().core;
    const Rules rules = Rules::From(core);
    RandomLevelOptions options;
    options.multiplierTiles = std::max(1, static_cast<int>(std::floor(core.maxMult)));
    Scenario sc;
    sc.seed = seed;
    sc.dt = seed % 2 == 0 ? 1.0 / 60.0 : 1.0 / 30.0;
    for (std::uint32_t attempt = 0;; ++attempt) {
        ++sc.drawn;
        const std::string text = RandomLevelText(seed * 7919u + attempt, options);
        std::vector<kelvane::hypercasual::DataError> errors;
        auto level = kelvane::hypercasual::TryParseLevelText(text, "random.json", errors,
                                                             kelvane::hypercasual::LevelRules::From(core));
        if (!level) continue;
        const Model model(*level, rules);

        Draw draw{seed * 2654435761ull + attempt};
        std::vector<Swipe> swipes;
        auto win = draw.Int(0, 9) < 6 ? WinningSwipes(model) : std::nullopt;
        if (win) {
            swipes = *win;
            if (draw.Int(0, 3) == 0)
                swipes.resize(static_cast<std::size_t>(draw.Int(1, static_cast<int>(swipes.size()))));
        } else {
            for (int n = draw.Int(1, 7); n > 0; --n) swipes.push_back(kSwipes[draw.Int(0, 3)]);
        }

        // Play it on the model, pacing the script: each swipe once the one before has played out.
        const float base = static_cast<float>(core.baseSpeed), push = core.playerBasePushEnemyDuration;
        State s = model.Start();
        bool exact = true, locked = false;
        int lastFights = 0;
        double t = 1.5;
        std::string script = "1.25 start\n";
        std::vector<json> expected;
        auto play = [&](Swipe swipe) {
            script += fmt::format("{:.3f} swipe {}\n", t, NameOf(swipe));
            if (!locked) expected.push_back({{"ev", "swipe"}, {"dir", NameOf(swipe)}});
            const Step step = model.Apply(s, swipe);
            exact = exact && step.exact;
            for (const Event& e : step.events) {
                expected.push_back(TraceOf(e));
                if (e.kind == Event::Kind::FinishLine) locked = true;
            }
            s = step.next;
            lastFights = step.fights;
            return 0.1 + step.tilesMoved / base + step.fights * push;
        };
        for (Swipe swipe : swipes) {
            if (s.outcome != Outcome::Playing) break;
            t += play(swipe) + 0.35;
        }
        if (!exact) continue;
        if (s.outcome == Outcome::Dead && lastFights == 1) {
            // A swipe of the dead player, after its death and before the fail screen covers the
            // level (fights that end one another early make the time of death less certain).
            t -= 0.15;
            play(kSwipes[draw.Int(0, 3)]);
        }
        if (s.outcome == Outcome::Dead) t += 1.5;
        if (s.outcome == Outcome::Won) t += 2.8;  // the finish push and the delay to the win
        if (s.outcome != Outcome::Playing)
            expected.push_back({{"ev", "completed"}, {"win", s.outcome == Outcome::Won}, {"multiplier", s.multiplier}});
        script += fmt::format("{:.3f} quit\n", t);

        sc.level = text;
        sc.script = script;
        sc.expected = expected;
        sc.summary = {{"result", s.outcome == Outcome::Won    ? "win"
                                 : s.outcome == Outcome::Dead ? "fail"
                                                              : "none"},
                      {"multiplier", s.multiplier},
                      {"hp", s.hp},
                      {"x", s.player.column},
                      {"z", s.player.row}};
        return sc;
    }
}

std::string Lines(const std::vector<json>& events) {
    std::string out;
    for (const auto& e : events) out += "\n    " + e.dump();
    return out;
}

// Keeps a failing seed's files where they can be replayed.
std::string Keep(const Scenario& sc) {
    const fs::path dir = fs::path(HC_BINARY_DIR) / "model-failures";
    fs::create_directories(dir);
    const fs::path level = dir / fmt::format("seed{}.json", sc.seed), script = dir / fmt::format("seed{}.txt", sc.seed);
    std::ofstream(level) << sc.level;
    std::ofstream(script) << sc.script;
    return fmt::format("build/dev/app/hypercasual --headless --seed 1 --dt {} --level {} --script {} --trace -", sc.dt,
                       level.string(), script.string());
}

class ModelVsGame : public ::testing::TestWithParam<int> {};

TEST_P(ModelVsGame, TheGamePlaysEveryRandomLevelAsTheModelSays) {
    const std::uint32_t seeds = EnvNumber("HC_MODEL_SEEDS", kDefaultSeeds);
    const std::uint32_t first = EnvNumber("HC_MODEL_FIRST_SEED", 1);
    int played = 0, drawn = 0, failed = 0;
    for (std::uint32_t seed = first + static_cast<std::uint32_t>(GetParam()); seed < first + seeds; seed += kShards) {
        const Scenario sc = MakeScenario(seed);
        drawn += sc.drawn;
        hc::testing::TempFile level(".json", sc.level), script(".txt", sc.script);
        const auto run =
            hc::testing::Play({"--level", level.path(), "--script", script.path(), "--dt", fmt::format("{}", sc.dt)});
        ++played;
        const json summary = run.EndState();
        const std::vector<json> events = run.GameplayEvents();
        if (run.status == 0 && events == sc.expected && summary == sc.summary) continue;
        ++failed;
        ADD_FAILURE() << "seed " << sc.seed << " at dt " << sc.dt << " (replay: " << Keep(sc) << ")\nlevel:\n"
                      << sc.level << "\nscript:\n"
                      << sc.script << "model:" << Lines(sc.expected) << "\n    " << sc.summary.dump() << "\ngame (status "
                      << run.status << "):" << Lines(events) << "\n    " << summary.dump() << "\n"
                      << run.errors;
        if (failed >= 3) break;  // enough to go on
    }
    RecordProperty("seeds", played);
    RecordProperty("levels_drawn", drawn);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ModelVsGame, ::testing::Range(0, kShards));

}  // namespace
