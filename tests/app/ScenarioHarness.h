#pragma once
// Shared pieces of the runner's scenario tests: temporary files, one headless run of the game in
// process with its trace read back, and matching events in a trace.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "app/Game.h"
#include "support/TestPaths.h"

namespace hc::testing {

inline std::string ScriptsDir() { return std::string(HC_SOURCE_DIR) + "/tests/scripts"; }
inline std::string ShippedLevel(const std::string& name) { return AssetsDir() + "/levels/" + name + ".json"; }
// One of the game's first ten hand-made levels (kept with their scripts).
inline std::string ClassicLevel(const std::string& name) { return ClassicLevelsDir() + "/" + name + ".json"; }

// A file under the system's temporary folder, unique to the running test and process (other test
// processes, of this checkout or another, may run the same test at once), removed at the end (with
// the store's write-ahead files).
class TempFile {
public:
    explicit TempFile(const std::string& suffix, const std::string& text = {}) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name() + suffix;
        std::replace(name.begin(), name.end(), '/', '_');
        // The process id keeps runs of the same test apart (other clones share the machine's /tmp).
        _path = std::filesystem::temp_directory_path() / ("hc_scenario_" + std::to_string(::getpid()) + "_" + name);
        Remove();
        if (!text.empty()) std::ofstream(_path) << text;
    }
    ~TempFile() { Remove(); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    std::string path() const { return _path.string(); }

private:
    void Remove() {
        std::error_code ignored;
        for (const char* extra : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(_path.string() + extra, ignored);
    }
    std::filesystem::path _path;
};

struct Played {
    int status = -1;
    std::string output;                  // standard output
    std::string errors;                  // standard error
    std::vector<nlohmann::json> events;  // the trace, one object a line

    const nlohmann::json& summary() const { return events.back(); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : events) names.push_back(e.at("ev").get<std::string>());
        return names;
    }
    // Every event called `ev`, in order.
    std::vector<nlohmann::json> All(const std::string& ev) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : events)
            if (e.at("ev") == ev) out.push_back(e);
        return out;
    }
    // The events a player sees happen -- swipes, meals, fights, walls, the finish and the end --
    // without their times.
    std::vector<nlohmann::json> GameplayEvents() const {
        static const std::vector<std::string> kinds = {"swipe",  "food", "enemy", "wall",
                                                       "finish", "win",  "die",   "completed"};
        std::vector<nlohmann::json> out;
        for (nlohmann::json e : events) {
            if (std::find(kinds.begin(), kinds.end(), e.at("ev").get<std::string>()) == kinds.end()) continue;
            e.erase("t");
            out.push_back(std::move(e));
        }
        return out;
    }
    // How the level ended: the summary's result, multiplier, hp, x and z.
    nlohmann::json EndState() const {
        nlohmann::json end = events.empty() ? nlohmann::json::object() : summary();
        for (const char* key : {"t", "ev", "money", "levelNumber"}) end.erase(key);
        return end;
    }
    std::string Dump() const {
        std::ostringstream trace;
        for (const auto& e : events) trace << "\n  " << e.dump();
        return trace.str();
    }
};

// Runs the game headless with a fixed seed, the trace going to a temporary file.
inline Played Play(std::vector<std::string> args) {
    TempFile trace(".trace");
    args.insert(args.end(), {"--headless", "--seed", "1", "--trace", trace.path()});
    Played run;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    run.status = app::RunGame(args);
    run.errors = ::testing::internal::GetCapturedStderr();
    run.output = ::testing::internal::GetCapturedStdout();
    std::ifstream in(trace.path());
    for (std::string line; std::getline(in, line);) run.events.push_back(nlohmann::json::parse(line));
    return run;
}

// Every expected object (a subset of an event's fields) matches a trace event, in this order.
inline ::testing::AssertionResult HasEventsInOrder(const Played& run, const std::vector<std::string>& expected) {
    std::size_t at = 0;
    for (const auto& text : expected) {
        const nlohmann::json want = nlohmann::json::parse(text);
        auto matches = [&](const nlohmann::json& event) {
            for (auto it = want.begin(); it != want.end(); ++it)
                if (!event.contains(it.key()) || event.at(it.key()) != it.value()) return false;
            return true;
        };
        while (at < run.events.size() && !matches(run.events[at])) ++at;
        if (at == run.events.size())
            return ::testing::AssertionFailure() << text << " missing or out of order in the trace:" << run.Dump();
        ++at;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace hc::testing
