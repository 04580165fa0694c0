// The game plays the same way every time, step for step: every shipped level (its solver's best
// route), every hand-written script of tests/scripts and a few generated levels are played by the
// real game headless with a `step` event after every fixed step (the player's position and hit
// points, the pushed enemies' places), and the hash of the whole trace is compared with the one
// pinned in tests/fixtures/trace_hashes.json. A change of the fixed step's order, of who hears a
// signal first or of any rule moves a hash.
//
// After a deliberate change of the gameplay, re-pin the hashes (and say why in the commit):
//   HC_REPIN_TRACES=1 build/dev/tests/tests_tools_levelgen --gtest_filter='*Determinism*'
#include <sys/file.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "app/ScenarioHarness.h"
#include "gamedata/config/ConfigLoader.h"
#include "support/TestNames.h"
#include "tools/levelgen/Generator.h"
#include "tools/levelgen/ShippedLevels.h"
#include "tools/levelsolve/LevelSolver.h"

// Named, not anonymous: the unity build joins this file with the agreement test's.
namespace trace_determinism {

namespace kh = kelvane::hypercasual;
using hc::testing::TempFile;

using shipped_levels::FindShippedLevel;
using shipped_levels::ShippedLevelNames;
using shipped_levels::ShippedSet;

std::string PinnedFile() { return std::string(HC_SOURCE_DIR) + "/tests/fixtures/trace_hashes.json"; }

bool Repinning() {
    const char* env = std::getenv("HC_REPIN_TRACES");
    return env && *env && std::string(env) != "0";
}

// FNV-1a, 64 bits, as 16 hex digits.
std::string HashOf(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return fmt::format("{:016x}", h);
}

nlohmann::json ReadPinned(const std::string& path) {
    std::ifstream in(path);
    if (!in) return nlohmann::json::object();
    return nlohmann::json::parse(in);
}

// Writes `hash` for `name` into the pinned file; the lock keeps parallel test processes apart.
void Repin(const std::string& name, const std::string& hash) {
    const std::string path = PinnedFile();
    std::FILE* lock = std::fopen((path + ".lock").c_str(), "w");
    ASSERT_NE(lock, nullptr);
    ::flock(::fileno(lock), LOCK_EX);
    nlohmann::json pinned = ReadPinned(path);
    pinned[name] = hash;
    std::ofstream(path) << pinned.dump(2) << "\n";
    ::flock(::fileno(lock), LOCK_UN);
    std::fclose(lock);
    std::remove((path + ".lock").c_str());
}

// Plays `level` with `script` and returns the whole trace, step events included.
std::string PlayedTrace(const std::string& level, const std::string& script) {
    TempFile trace(".trace");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = hc::app::RunGame(
        {"--headless", "--seed", "1", "--level", level, "--script", script, "--trace", trace.path(), "--trace-steps"});
    const std::string errors = ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0) << errors;
    std::ifstream in(trace.path());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ExpectPinned(const std::string& name, const std::string& trace) {
    ASSERT_NE(trace.find("\"ev\":\"step\""), std::string::npos) << "no step events in the trace";
    const std::string hash = HashOf(trace);
    if (Repinning()) {
        Repin(name, hash);
        return;
    }
    const nlohmann::json pinned = ReadPinned(PinnedFile());
    ASSERT_TRUE(pinned.contains(name)) << name << " has no pinned hash (run with HC_REPIN_TRACES=1)";
    EXPECT_EQ(pinned.at(name).get<std::string>(), hash)
        << name << ": the trace changed step for step; if that was meant, re-pin (see the top of this file)";
}

// A level and the script of its solver's best route.
void ExpectRoutePinned(const std::string& name, const kh::LevelData& level, const std::string& file) {
    const auto report = hc::levelsolve::SolveLevel(level, ShippedSet().core);
    ASSERT_TRUE(report.Proven()) << hc::levelsolve::ReportLine(report);
    TempFile script(".txt", hc::levelsolve::RouteScript(level, ShippedSet().core, report.search.bestRoute));
    ExpectPinned(name, PlayedTrace(file, script.path()));
}

class DeterminismShipped : public ::testing::TestWithParam<std::string> {};

TEST_P(DeterminismShipped, BestRouteTracePlaysAsPinned) {
    const kh::LevelData* level = FindShippedLevel(GetParam());
    ASSERT_NE(level, nullptr);
    ExpectRoutePinned(GetParam(), *level, hc::testing::AssetsDir() + "/" + GetParam());
}

INSTANTIATE_TEST_SUITE_P(All, DeterminismShipped, ::testing::ValuesIn(ShippedLevelNames()),
                         [](const auto& info) { return AsTestName(info.param); });

// The hand-written scripts: levelNN_*.txt plays the classic level NN, the others the level of
// their name's first part (big_meal_win.txt: levels/big_meal.json).
std::vector<std::string> ScriptNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(hc::testing::ScriptsDir()))
        if (entry.path().extension() == ".txt") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string LevelOfScript(const std::string& script) {
    if (script.rfind("level", 0) == 0) return hc::testing::ClassicLevel(script.substr(5, 2));
    const std::string stem = script.substr(0, script.rfind('_'));
    return hc::testing::ScriptsDir() + "/levels/" + stem + ".json";
}

class DeterminismScript : public ::testing::TestWithParam<std::string> {};

TEST_P(DeterminismScript, TracePlaysAsPinned) {
    const std::string& script = GetParam();
    ExpectPinned("scripts/" + script, PlayedTrace(LevelOfScript(script), hc::testing::ScriptsDir() + "/" + script));
}

INSTANTIATE_TEST_SUITE_P(All, DeterminismScript, ::testing::ValuesIn(ScriptNames()),
                         [](const auto& info) { return AsTestName(info.param); });

// Generated levels of three sizes and difficulties, from fixed seeds.
struct GeneratedCase {
    int width, height;
    double difficulty;
};
constexpr GeneratedCase kGenerated[] = {{7, 13, 3}, {11, 17, 9}, {15, 21, 14}};

class DeterminismGenerated : public ::testing::TestWithParam<int> {};

TEST_P(DeterminismGenerated, BestRouteTracePlaysAsPinned) {
    const GeneratedCase& c = kGenerated[GetParam()];
    hc::levelgen::GenerateRequest request;
    request.seed = 7100 + static_cast<std::uint64_t>(GetParam());
    request.width = c.width;
    request.height = c.height;
    request.difficulty = c.difficulty;
    request.count = 1;
    const auto generated = hc::levelgen::Generate(request, ShippedSet().core);
    ASSERT_EQ(generated.size(), 1u);
    TempFile file(".json", generated.front().text);
    ExpectRoutePinned(fmt::format("generated/{}x{}-{}", c.width, c.height, request.seed), generated.front().level,
                      file.path());
}

INSTANTIATE_TEST_SUITE_P(Sizes, DeterminismGenerated, ::testing::Range(0, static_cast<int>(std::size(kGenerated))));

}  // namespace trace_determinism
