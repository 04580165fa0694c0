// The designer's loop: a headless run with --watch (frames paced to the clock) while a second thread
// replaces a file the content came from as soon as the level is in play, the way an editor saves.
// A sound edit restarts the level from the new file within half a second; a broken one keeps the
// old level and shows its FILE:LINE:COL message through the message overlay.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "app/ScenarioHarness.h"

namespace {

namespace fs = std::filesystem;
using hc::testing::HasEventsInOrder;
using hc::testing::Played;
using hc::testing::TempFile;
using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file in one step, as editors save.
void Replace(const fs::path& path, const std::string& text) {
    const fs::path next = path.string() + ".saving";
    std::ofstream(next) << text;
    fs::rename(next, path);
}

std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at == std::string::npos)
        ADD_FAILURE() << "\"" << from << "\" is not in the file";
    else
        text.replace(at, from.size(), to);
    return text;
}

// A copy of the shipped assets' configuration and levels, which a test may edit.
class AssetsCopy {
public:
    AssetsCopy() : _root(fs::temp_directory_path() / ("hc_watch_" + std::to_string(::getpid()))) {
        fs::remove_all(_root);
        fs::create_directories(_root);
        for (const char* part : {"config", "levels"})
            fs::copy(fs::path(hc::testing::AssetsDir()) / part, _root / part, fs::copy_options::recursive);
    }
    ~AssetsCopy() { fs::remove_all(_root); }
    const fs::path& root() const { return _root; }

private:
    fs::path _root;
};

struct WatchRun {
    Played played;
    double editedAt = -1;  // trace time of the last event before the edit
};

// Plays the level file with --watch; once the trace shows the level started, `edit` runs on another
// thread.
WatchRun PlayAndEdit(const std::vector<std::string>& extra, const std::function<void()>& edit) {
    TempFile trace(".trace");
    TempFile script(".txt", "1.25 start\n2.75 quit\n");
    std::vector<std::string> args = {"--headless", "--watch",  "--seed",      "1",       "--max-seconds",
                                     "20",         "--script", script.path(), "--trace", trace.path()};
    args.insert(args.end(), extra.begin(), extra.end());

    WatchRun run;
    std::thread editor([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < giveUp) {
            std::ifstream in(trace.path());
            for (std::string line; std::getline(in, line);) {
                const json event = json::parse(line, nullptr, false);
                if (event.is_object() && event.value("ev", "") == "start") {
                    run.editedAt = event.at("t").get<double>();
                    edit();
                    return;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    ::testing::internal::CaptureStderr();
    run.played.status = hc::app::RunGame(args);
    run.played.errors = ::testing::internal::GetCapturedStderr();
    editor.join();
    std::ifstream in(trace.path());
    for (std::string line; std::getline(in, line);) run.played.events.push_back(json::parse(line));
    return run;
}

// The overlay shows a long message broken into lines.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

TEST(Watch, ASoundEditRestartsTheLevelFromTheNewFileWithinHalfASecond) {
    TempFile level(".json", ReadText(hc::testing::ShippedLevel("02")));
    const WatchRun run = PlayAndEdit({"--level", level.path()}, [&] {
        Replace(level.path(), ReplaceOnce(ReadText(level.path()), "\"health\": 10", "\"health\": 42"));
    });
    const Played& p = run.played;
    ASSERT_EQ(p.status, 0) << p.errors;
    ASSERT_GE(run.editedAt, 0) << "the level never started:" << p.Dump();
    // Restarted in play, as the designer was: the level anew, then straight into play.
    EXPECT_TRUE(HasEventsInOrder(p, {R"({"ev":"start"})", json{{"ev", "reload"}, {"file", level.path()}}.dump(),
                                     R"({"ev":"level","index":0})", R"({"ev":"start"})"}));
    const auto reloads = p.All("reload");
    ASSERT_EQ(reloads.size(), 1u) << p.Dump();
    EXPECT_LT(reloads[0].at("t").get<double>() - run.editedAt, 0.5);
    EXPECT_EQ(p.summary().at("hp"), 42) << "the player of the new file";
}

TEST(Watch, ABrokenEditKeepsTheOldLevelAndShowsWhereTheFileIsWrong) {
    struct Case {
        const char* name;
        std::string file;  // relative to the assets copy
        std::string from, to;
        std::string where;  // part of the message
    };
    const Case cases[] = {
        {"level grid", "levels/02.json", "#.f..f.P#", "#.f.?f.P#", "levels/02.json:14:10: grid: unknown character"},
        {"configuration value", "config/core.json", "\"baseSpeed\": 12", "\"baseSpeed\": \"fast\"",
         "baseSpeed: expected a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssetsCopy assets;
        const fs::path edited = assets.root() / c.file;
        const std::string levelFile = (assets.root() / "levels/02.json").string();
        const WatchRun run = PlayAndEdit({"--assets", assets.root().string(), "--level", levelFile},
                                         [&] { Replace(edited, ReplaceOnce(ReadText(edited), c.from, c.to)); });
        const Played& p = run.played;
        ASSERT_EQ(p.status, 0) << p.errors;
        const auto reloads = p.All("reload");
        ASSERT_EQ(reloads.size(), 1u) << p.Dump();
        const std::string error = reloads[0].at("error");
        EXPECT_THAT(error, HasSubstr(c.where));  // files are named as the configuration names them
        EXPECT_THAT(error, MatchesRegex("[^\n]*json:[0-9]+:[0-9]+: .*")) << "file, line and column";
        EXPECT_THAT(p.errors, HasSubstr(error.substr(0, error.find('\n'))));
        // The overlay shows it, and the level played on as it was.
        const auto messages = p.All("message");
        ASSERT_FALSE(messages.empty()) << p.Dump();
        EXPECT_EQ(OneLine(messages.front().at("text")), error.substr(0, error.find('\n')));
        EXPECT_EQ(p.All("level").size(), 1u);
        EXPECT_EQ(p.summary().at("hp"), 10);
    }
}

}  // namespace
