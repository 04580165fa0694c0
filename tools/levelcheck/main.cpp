// levelcheck: validates level files (and, with --config, the whole configuration set).
//
//   levelcheck [--config DIR] [--verbose] [FILE | DIR]...
//
// A DIR argument checks every *.json in it. Every file is checked by the same rules as the game's
// level loader, with the configuration in force: core.json of --config DIR, else of assets/config.
// With no files, the levels listed in that core.json are checked; with --config and files, the
// whole configuration set as well. Each problem is printed as "file:line:column: key: message" on
// standard error; the exit status is 1 when any file fails, 2 on bad usage. --verbose prints a
// short summary and the grid of every sound level.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "gamedata/config/ConfigLoader.h"
#include "gamedata/level/LevelParser.h"
#include "gamedata/level/LevelReachability.h"

namespace fs = std::filesystem;
using namespace kelvane::hypercasual;

namespace {

void PrintSummary(const LevelData& level) {
    auto sum = [](const std::vector<LevelEntity>& list) {
        // In 64 bits: a million meals of the highest hit points still fit.
        return std::accumulate(list.begin(), list.end(), std::int64_t{0},
                               [](std::int64_t total, const LevelEntity& e) { return total + e.health; });
    };
    std::string enemyHp;
    for (const auto& e : level.enemies) enemyHp += (enemyHp.empty() ? "" : " ") + std::to_string(e.health);
    Reachability reach = AnalyseReachability(level);
    fmt::print("{}: {}x{} tiles, player {} hp, {} food (+{} hp), {} enemies [{}], {} multipliers, {} resting tiles{}\n",
               level.source, level.width, level.height, level.playerHealth, level.foods.size(), sum(level.foods),
               level.enemies.size(), enemyHp, level.multipliers.size(), reach.stops.size(),
               level.showTutorial ? ", tutorial" : "");
    for (const auto& row : level.grid) fmt::print("    |{}|\n", row);
}

bool Report(const std::vector<DataError>& errors) {
    for (const auto& error : errors) fmt::print(stderr, "{}\n", error.ToString());
    return errors.empty();
}

int Usage() {
    fmt::print(stderr, "usage: levelcheck [--config DIR] [--verbose] [FILE | DIR]...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string configDir;
    bool verbose = false;
    std::vector<fs::path> inputs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--verbose" || args[i] == "-v") {
            verbose = true;
        } else if (args[i] == "--config") {
            if (i + 1 >= args.size()) return Usage();
            configDir = args[++i];
        } else if (args[i] == "--help" || args[i] == "-h") {
            Usage();
            return 0;
        } else if (!args[i].empty() && args[i][0] == '-') {
            return Usage();
        } else {
            inputs.emplace_back(args[i]);
        }
    }
    const bool checkSet = inputs.empty() || !configDir.empty();
    if (configDir.empty()) configDir = "assets/config";

    bool ok = true;
    int checked = 0;
    LevelRules rules;
    if (!checkSet) {
        // The files alone: only the tuning values their rules come from.
        std::vector<DataError> errors;
        auto core = LoadConfigFile<CoreConfig>(fs::path(configDir) / "core.json", configDir + "/core.json", errors);
        if (!Report(errors)) {
            fmt::print(stderr, "levelcheck: the level rules come from the configuration: give --config DIR\n");
            return 1;
        }
        rules = LevelRules::From(*core);
    } else {
        std::vector<DataError> errors;
        auto set = TryLoadConfigSet(configDir, errors);
        ok = Report(errors) && ok;
        if (!set && !inputs.empty()) return 1;  // no rules to check the files by
        if (set) {
            rules = LevelRules::From(set->core);
            checked += static_cast<int>(set->levels.size());
            if (verbose)
                for (const auto& level : set->levels) PrintSummary(level);
        }
    }

    std::vector<fs::path> files;
    for (const auto& input : inputs) {
        std::error_code ec;
        if (fs::is_directory(input, ec)) {
            std::vector<fs::path> found;
            for (const auto& entry : fs::directory_iterator(input, ec))
                if (entry.is_regular_file() && entry.path().extension() == ".json") found.push_back(entry.path());
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
        } else {
            files.push_back(input);
        }
    }
    for (const auto& file : files) {
        std::vector<DataError> errors;
        auto level = TryParseLevelFile(file, file.generic_string(), errors, rules);
        ok = Report(errors) && ok;
        ++checked;
        if (level && verbose) PrintSummary(*level);
    }

    if (ok) fmt::print("levelcheck: {} level(s) sound\n", checked);
    return ok ? 0 : 1;
}
