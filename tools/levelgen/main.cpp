// levelgen: makes levels that pass levelcheck and that the solver proves winnable at the asked
// difficulty (see Generator.h and docs/levels.md).
//
//   levelgen --seed N --size WxH --difficulty D [--count K] [--tolerance T] [--config DIR]
//            [--prefix NAME] OUT_DIR
//
// A level is kept when its difficulty lies within T of D (0.75 by default).
// Writes OUT_DIR/<prefix>-<seed>-<k>.json (prefix "gen") for k = 1..K and prints the solver's line
// for each. The same seed, size, difficulty and configuration give the same files. Exit status: 0
// when every level is within the difficulty's tolerance, 1 when one had to be taken outside it or
// none could be made, 2 on bad usage.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "gamedata/config/ConfigLoader.h"
#include "tools/levelgen/Generator.h"

namespace fs = std::filesystem;

namespace {

int Usage(const std::string& why = {}) {
    if (!why.empty()) fmt::print(stderr, "levelgen: {}\n", why);
    fmt::print(stderr,
               "usage: levelgen --seed N --size WxH --difficulty D [--count K] [--tolerance T] [--config DIR] [--prefix "
               "NAME] OUT_DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    hc::levelgen::GenerateRequest request;
    std::string configDir = "assets/config", outDir;
    bool seed = false, size = false, difficulty = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        char* end = nullptr;
        if (a == "--seed" && hasValue) {
            request.seed = std::strtoull(args[++i].c_str(), &end, 10);
            if (*end) return Usage("--seed needs a whole number");
            seed = true;
        } else if (a == "--size" && hasValue) {
            if (std::sscanf(args[++i].c_str(), "%dx%d", &request.width, &request.height) != 2)
                return Usage("--size needs WxH");
            size = true;
        } else if (a == "--difficulty" && hasValue) {
            request.difficulty = std::strtod(args[++i].c_str(), &end);
            if (*end || request.difficulty < 0) return Usage("--difficulty needs a number from 0 up");
            difficulty = true;
        } else if (a == "--count" && hasValue) {
            request.count = std::atoi(args[++i].c_str());
            if (request.count < 1) return Usage("--count needs a whole number from 1 up");
        } else if (a == "--tolerance" && hasValue) {
            request.tolerance = std::strtod(args[++i].c_str(), &end);
            if (*end || !(request.tolerance > 0)) return Usage("--tolerance needs a positive number");
        } else if (a == "--config" && hasValue) {
            configDir = args[++i];
        } else if (a == "--prefix" && hasValue) {
            request.namePrefix = args[++i];
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (!a.empty() && a[0] != '-' && outDir.empty()) {
            outDir = a;
        } else {
            return Usage(fmt::format("unexpected \"{}\"", a));
        }
    }
    if (!seed || !size || !difficulty || outDir.empty())
        return Usage("--seed, --size, --difficulty and OUT_DIR are needed");

    std::vector<kelvane::hypercasual::DataError> errors;
    auto config = kelvane::hypercasual::TryLoadConfigSet(configDir, errors);
    if (!config) {
        for (const auto& e : errors) fmt::print(stderr, "{}\n", e.ToString());
        return 1;
    }
    std::vector<hc::levelgen::GeneratedLevel> levels;
    try {
        levels = hc::levelgen::Generate(request, config->core);
    } catch (const std::exception& e) {
        fmt::print(stderr, "levelgen: {}\n", e.what());
        return 1;
    }
    fs::create_directories(outDir);
    bool allWithin = true;
    for (const auto& g : levels) {
        std::ofstream(fs::path(outDir) / g.name) << g.text;
        fmt::print("{}{}\n", hc::levelsolve::ReportLine(g.report),
                   g.withinTolerance ? ""
                                     : fmt::format(" -- outside the asked difficulty {} after {} candidates",
                                                   request.difficulty, g.candidates));
        allWithin = allWithin && g.withinTolerance;
    }
    return allWithin ? 0 : 1;
}
