// levelsolve: searches every swipe sequence of a level and reports what a designer needs to know
// before shipping it (docs/levels.md explains each figure).
//
//   levelsolve [--json] [--script OUT] [--config DIR] [--max-states N] [FILE | DIR]...
//
// A DIR argument solves every *.json in it, in name order; with no files, the levels listed in the
// configuration's core.json (DIR of --config, else assets/config). The rules are those of the
// configuration in force. --script writes the best route as a runner script: to OUT itself for one
// level, else to OUT/<level name>.txt for each. Exit status: 0 when every level is proven
// winnable, 1 when any is not (unwinnable, not searched to the end, not covered exactly by the
// model, or refused by the level checks), 2 on bad usage or a failure outside the levels.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "gamedata/config/ConfigLoader.h"
#include "gamedata/level/LevelParser.h"
#include "tools/levelsolve/LevelSolver.h"

namespace fs = std::filesystem;
using namespace kelvane::hypercasual;
using namespace hc::levelsolve;

namespace {

int Usage() {
    fmt::print(stderr, "usage: levelsolve [--json] [--script OUT] [--config DIR] [--max-states N] [FILE | DIR]...\n");
    return 2;
}

std::vector<fs::path> LevelFiles(const std::vector<fs::path>& inputs) {
    std::vector<fs::path> files;
    for (const auto& input : inputs) {
        std::error_code ec;
        if (!fs::is_directory(input, ec)) {
            files.push_back(input);
            continue;
        }
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(input, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".json") found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

int Run(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    bool json = false;
    std::string scriptOut, configDir = "assets/config";
    SearchBudget budget;
    std::vector<fs::path> inputs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json")
            json = true;
        else if (a == "--script" && i + 1 < args.size())
            scriptOut = args[++i];
        else if (a == "--config" && i + 1 < args.size())
            configDir = args[++i];
        else if (a == "--max-states" && i + 1 < args.size()) {
            const long long n = std::atoll(args[++i].c_str());
            if (n < 1) return Usage();
            budget.maxStates = static_cast<std::size_t>(n);
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (!a.empty() && a[0] == '-')
            return Usage();
        else
            inputs.emplace_back(a);
    }

    std::vector<DataError> errors;
    auto config = TryLoadConfigSet(configDir, errors);
    if (!config) {
        for (const auto& e : errors) fmt::print(stderr, "{}\n", e.ToString());
        return 1;
    }
    std::vector<LevelData> levels;
    if (inputs.empty()) {
        levels = config->levels;
    } else {
        for (const auto& file : LevelFiles(inputs))
            if (auto level = TryParseLevelFile(file, file.generic_string(), errors, LevelRules::From(config->core)))
                levels.push_back(std::move(*level));
    }
    for (const auto& e : errors) fmt::print(stderr, "{}\n", e.ToString());

    bool allProven = errors.empty();
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const auto& level : levels) {
        LevelReport report;
        try {
            report = SolveLevel(level, config->core, budget);
        } catch (const std::exception& e) {  // a level the model's rules do not fit
            fmt::print(stderr, "{}\n", e.what());
            allProven = false;
            continue;
        }
        allProven = allProven && report.Proven();
        if (json)
            all.push_back(ReportJson(report));
        else
            fmt::print("{}\n", ReportLine(report));
        if (!scriptOut.empty() && report.Proven()) {
            fs::path out = scriptOut;
            if (levels.size() > 1) {
                fs::create_directories(out);
                out /= fs::path(level.source).stem().string() + ".txt";
            }
            std::ofstream(out) << RouteScript(level, config->core, report.search.bestRoute);
        }
    }
    if (json) fmt::print("{}\n", all.dump(2));
    return allProven ? 0 : 1;
}

}  // namespace

// A failure outside the levels (say a --script folder that cannot be made) ends the run with its
// message rather than an abort.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        fmt::print(stderr, "levelsolve: {}\n", e.what());
    } catch (...) {
        fmt::print(stderr, "levelsolve: unknown error\n");
    }
    return 2;
}
