// Whole levels played through the headless runner, in process: each of the game's first ten
// hand-made levels (tests/scripts/levels/classic/, fixtures of the encounter rules) has a script
// under tests/scripts/ that wins it, others lose one or end the run early. The shipped levels are
// played by the solver's own routes (tests/tools/levelgen/AgreementTest.cpp). Each run's trace is read
// back and its events and closing summary checked.
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "app/ScenarioHarness.h"
#include "app/ScenarioScript.h"

namespace {

using hc::testing::HasEventsInOrder;
using hc::testing::Play;
using hc::testing::Played;
using hc::testing::ScriptsDir;
using hc::testing::ClassicLevel;
using hc::testing::TempFile;
using nlohmann::json;

std::vector<std::string> SwipeDirections(const Played& run) {
    std::vector<std::string> dirs;
    for (const auto& e : run.All("swipe")) dirs.push_back(e.at("dir").get<std::string>());
    return dirs;
}

// The directions of a script's swipes, in the order they run.
std::vector<std::string> ScriptSwipes(const std::string& path) {
    std::vector<std::string> dirs;
    for (const auto& c : hc::app::LoadScript(path)) {
        if (c.kind != hc::app::ScriptCommand::Kind::Swipe) continue;
        dirs.push_back(c.direction.y > 0 ? "up" : c.direction.y < 0 ? "down" : c.direction.x < 0 ? "left" : "right");
    }
    return dirs;
}

// The shape every finished run's trace has, whatever was played.
void ExpectWellFormedTrace(const Played& run) {
    ASSERT_GE(run.events.size(), 2u);
    EXPECT_EQ(run.events.front().at("ev"), "level");
    EXPECT_EQ(run.events.front().at("index"), 0);
    EXPECT_EQ(run.events.front().at("number"), 1);
    EXPECT_EQ(run.summary().at("ev"), "summary");
    for (std::size_t i = 1; i < run.events.size(); ++i)
        EXPECT_LE(run.events[i - 1].at("t").get<double>(), run.events[i].at("t").get<double>()) << run.events[i].dump();
}

struct Summary {
    const char* result;
    int multiplier, hp, x, z;
};

struct PlaythroughCase {
    const char* script;  // under tests/scripts/
    std::string level;   // the level file played
    Summary summary;
    std::vector<std::string> keyEvents;  // in order
};

void PrintTo(const PlaythroughCase& c, std::ostream* os) { *os << c.script; }

class Playthrough : public ::testing::TestWithParam<PlaythroughCase> {};

TEST_P(Playthrough, ScriptPlaysTheLevelToItsExpectedEnd) {
    const PlaythroughCase& c = GetParam();
    const std::string script = ScriptsDir() + "/" + c.script;
    const Played run = Play({"--level", c.level, "--script", script});
    ASSERT_EQ(run.status, 0) << run.errors;
    ExpectWellFormedTrace(run);
    if (HasFailure()) return;

    // Every swipe of the script reached the player as a run direction, none was lost or doubled.
    EXPECT_EQ(SwipeDirections(run), ScriptSwipes(script));

    const json& s = run.summary();
    EXPECT_EQ(s.at("result"), c.summary.result);
    EXPECT_EQ(s.at("multiplier"), c.summary.multiplier);
    EXPECT_EQ(s.at("hp"), c.summary.hp);
    EXPECT_EQ(s.at("x"), c.summary.x);
    EXPECT_EQ(s.at("z"), c.summary.z);

    const auto names = run.Names();
    const bool won = std::string(c.summary.result) == "win";
    EXPECT_EQ(std::count(names.begin(), names.end(), "completed"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), won ? "win" : "die"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), won ? "die" : "win"), 0);
    const std::string completed = json{{"ev", "completed"}, {"win", won}, {"multiplier", c.summary.multiplier}}.dump();
    EXPECT_TRUE(HasEventsInOrder(run, {R"({"ev":"start"})", won ? R"({"ev":"win"})" : R"({"ev":"die"})", completed}));
    EXPECT_TRUE(HasEventsInOrder(run, c.keyEvents));
    // What the terminal shows of the run: the scripts end on the result screen.
    const std::string line =
        won ? "Level 1: won, multiplier x" + std::to_string(c.summary.multiplier) + ", reward not collected\n"
            : std::string("Level 1: lost, multiplier x0, reward 0\n");
    EXPECT_EQ(run.output, line);
}

// Summaries: on a win the hit points have drained into the block and the player stands centred on
// the multiplier tile it won.
INSTANTIATE_TEST_SUITE_P(
    ClassicLevels, Playthrough,
    ::testing::Values(
        PlaythroughCase{"level01_win.txt",
                        ClassicLevel("01"),
                        {"win", 2, 0, 1, 9},
                        {R"({"ev":"food","hp":30})", R"({"ev":"finish"})", R"({"ev":"enemy","player":30,"enemy":30})"}},
        PlaythroughCase{"level02_win.txt",
                        ClassicLevel("02"),
                        {"win", 2, 0, 1, 8},
                        {R"({"ev":"wall","x":5,"z":1})", R"({"ev":"food","hp":20})", R"({"ev":"wall","x":5,"z":4})",
                         R"({"ev":"food","hp":35})", R"({"ev":"wall","x":1,"z":4})", R"({"ev":"finish"})"}},
        PlaythroughCase{"level03_win.txt",
                        ClassicLevel("03"),
                        {"win", 1, 0, 1, 9},
                        {R"({"ev":"food","hp":30})", R"({"ev":"enemy","player":30,"enemy":12})",
                         R"({"ev":"enemy","player":18,"enemy":18})"}},
        PlaythroughCase{"level04_win.txt",
                        ClassicLevel("04"),
                        {"win", 2, 0, 1, 10},
                        {R"({"ev":"wall","x":7,"z":5})", R"({"ev":"wall","x":1,"z":1})",
                         R"({"ev":"enemy","player":60,"enemy":15})", R"({"ev":"enemy","player":45,"enemy":45})"}},
        PlaythroughCase{"level05_win.txt",
                        ClassicLevel("05"),
                        {"win", 1, 0, 1, 9},
                        {R"({"ev":"food","hp":60})", R"({"ev":"enemy","player":60,"enemy":40})", R"({"ev":"finish"})"}},
        PlaythroughCase{"level06_win.txt",
                        ClassicLevel("06"),
                        {"win", 2, 0, 1, 10},
                        {R"({"ev":"enemy","player":55,"enemy":15})", R"({"ev":"wall","x":9,"z":3})",
                         R"({"ev":"enemy","player":40,"enemy":20})", R"({"ev":"enemy","player":50,"enemy":20})",
                         R"({"ev":"enemy","player":30,"enemy":30})"}},
        PlaythroughCase{"level07_win.txt",
                        ClassicLevel("07"),
                        {"win", 2, 0, 6, 9},
                        {R"({"ev":"food","hp":42})", R"({"ev":"wall","x":8,"z":4})", R"({"ev":"wall","x":8,"z":1})",
                         R"({"ev":"enemy","player":67,"enemy":20})", R"({"ev":"enemy","player":62,"enemy":30})"}},
        PlaythroughCase{
            "level08_win.txt",
            ClassicLevel("08"),
            {"win", 2, 0, 7, 10},
            {R"({"ev":"food","hp":80})", R"({"ev":"enemy","player":80,"enemy":30})", R"({"ev":"wall","x":9,"z":1})",
             R"({"ev":"enemy","player":80,"enemy":25})", R"({"ev":"enemy","player":70,"enemy":35})"}},
        PlaythroughCase{"level09_win.txt",
                        ClassicLevel("09"),
                        {"win", 2, 0, 1, 12},
                        {R"({"ev":"food","hp":75})", R"({"ev":"enemy","player":75,"enemy":20})",
                         R"({"ev":"enemy","player":80,"enemy":15})", R"({"ev":"enemy","player":80,"enemy":45})"}},
        PlaythroughCase{"level10_win.txt",
                        ClassicLevel("10"),
                        {"win", 1, 0, 9, 11},
                        {R"({"ev":"enemy","player":40,"enemy":25})", R"({"ev":"enemy","player":40,"enemy":20})",
                         R"({"ev":"food","hp":60})", R"({"ev":"enemy","player":60,"enemy":40})"}}),
    [](const auto& info) { return std::string(info.param.script).substr(0, 7); });

INSTANTIATE_TEST_SUITE_P(OtherEnds, Playthrough,
                         ::testing::Values(
                             // Beaten by a 20-point enemy off the finish: the player drains to 0 where the push ends.
                             PlaythroughCase{"level10_lose.txt",
                                             ClassicLevel("10"),
                                             {"fail", 0, 0, 12, 1},
                                             {R"({"ev":"enemy","player":10,"enemy":20})", R"({"ev":"die"})"}},
                             // Beaten by the enemy right before the line: the push carries the player over it before its
                             // hit points run out, which ends the level as a win at the lowest multiplier, on the line.
                             PlaythroughCase{
                                 "level05_beaten_at_finish.txt",
                                 ClassicLevel("05"),
                                 {"win", 1, 0, 1, 7},
                                 {R"({"ev":"enemy","player":35,"enemy":40})", R"({"ev":"finish"})", R"({"ev":"win"})"}},
                             // A meal past the top of the scale: the multiplier clamps to 5 and the player is centred on
                             // the x5 tile at the far end.
                             PlaythroughCase{"big_meal_win.txt",
                                             ScriptsDir() + "/levels/big_meal.json",
                                             {"win", 5, 0, 1, 14},
                                             {R"({"ev":"food","hp":130})", R"({"ev":"enemy","player":130,"enemy":25})",
                                              R"({"ev":"finish"})", R"({"ev":"enemy","player":105,"enemy":105})"}}),
                         [](const auto& info) {
                             std::string name = info.param.script;
                             name = name.substr(0, name.find('.'));
                             return name;
                         });

TEST(ScenarioRun, WithoutAScriptTheDemonstrationWinsTheFirstTwoShippedLevelsAndSaysWhatItWon) {
    const Played run = Play({});
    ASSERT_EQ(run.status, 0) << run.errors;
    ExpectWellFormedTrace(run);
    if (HasFailure()) return;
    EXPECT_EQ(run.summary().at("result"), "win");
    EXPECT_EQ(run.summary().at("levelNumber"), 2);
    EXPECT_TRUE(HasEventsInOrder(
        run, {R"({"ev":"start"})", R"({"ev":"swipe","dir":"up"})", R"({"ev":"win"})", R"({"ev":"level","number":2})",
              R"({"ev":"start"})", R"({"ev":"win"})", R"({"ev":"level","number":3})"}));
    // One line a level, the rewards being what the money rose by.
    const auto completed = run.All("completed");
    const auto money = run.All("money");
    ASSERT_EQ(completed.size(), 2u);
    ASSERT_EQ(money.size(), 2u);
    const int first = money[0].at("value"), second = money[1].at("value");
    EXPECT_EQ(run.output, "Level 1: won, multiplier x" + completed[0].at("multiplier").dump() + ", reward " +
                              std::to_string(first) + "\nLevel 2: won, multiplier x" +
                              completed[1].at("multiplier").dump() + ", reward " + std::to_string(second - first) + "\n");
}

TEST(ScenarioRun, QuitAndMaxSecondsEndALevelThatHasNotCompleted) {
    struct Case {
        const char* name;
        const char* script;
        std::vector<std::string> extra;
        double endsBy;  // script seconds
        int x;          // where the player stands at the end
    };
    const Case cases[] = {
        {"quit", "1.25 start\n2.5 quit\n1.5 swipe right\n", {}, 2.5, 5},  // the swipe ran to its wall first
        {"max seconds", "1.25 start\n", {"--max-seconds", "3"}, 3.0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile script(".txt", c.script);
        std::vector<std::string> args = {"--level", ClassicLevel("02"), "--script", script.path()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Played run = Play(args);
        ASSERT_EQ(run.status, 0) << run.errors;
        ExpectWellFormedTrace(run);
        if (HasFailure()) continue;
        const json& s = run.summary();
        EXPECT_EQ(s.at("result"), "none");
        EXPECT_EQ(s.at("multiplier"), 0);
        EXPECT_EQ(s.at("hp"), 10);
        // --max-seconds counts the few loading frames before the level was ready, too.
        EXPECT_NEAR(s.at("t").get<double>(), c.endsBy, 0.1);
        EXPECT_EQ(s.at("x"), c.x);
    }
}

// A flick whose whole stroke reaches the game as one move (in 0 s: pressed one frame, moved and
// released the next, as a slow frame delivers it) is as much a swipe as a drag over several frames.
TEST(ScenarioRun, AFlickDeliveredAsOneMoveSwipesLikeALongerDrag) {
    for (const char* seconds : {"0.1", "0"}) {
        SCOPED_TRACE(seconds);
        TempFile script(".txt", std::string("1.25 start\n1.5 drag 270 480 490 480 ") + seconds + "\n3 quit\n");
        const Played run = Play({"--level", ClassicLevel("02"), "--script", script.path()});
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(SwipeDirections(run), std::vector<std::string>{"right"}) << run.Dump();
        EXPECT_EQ(run.summary().at("x"), 5);
    }
}

TEST(ScenarioRun, BadInputExitsWithStatusTwoAndSaysWhatIsWrong) {
    TempFile badScript(".txt", "1 start\n# fine so far\n2 swipe sideways\n");
    TempFile badLevel(".json",
                      R"({"grid": ["###", "#P#", "#X#", "###"], "player": {"health": 1}, "food": [], "enemies": []})");
    TempFile goodScript(".ok.txt", "1 start\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> messageParts;
    };
    const Case cases[] = {
        {"bad script line",
         {"--script", badScript.path()},
         {badScript.path() + ":3:", "unknown swipe direction \"sideways\""}},
        {"missing script", {"--script", "/nonexistent/s.txt"}, {"/nonexistent/s.txt", "cannot open script"}},
        {"bad level file", {"--level", badLevel.path(), "--script", goodScript.path()}, {badLevel.path(), "'X'"}},
        {"missing level file",
         {"--level", "/nonexistent/l.json", "--script", goodScript.path()},
         {"/nonexistent/l.json"}},
        {"unknown argument", {"--fast"}, {"unknown argument \"--fast\"", "usage: hypercasual"}},
        {"missing value", {"--script"}, {"--script needs a value"}},
        {"bad number", {"--max-seconds", "soon"}, {"--max-seconds needs a positive number, not \"soon\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        ::testing::internal::CaptureStderr();
        const int status = hc::app::RunGame(args);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 2);
        for (const auto& part : c.messageParts) EXPECT_THAT(errors, ::testing::HasSubstr(part));
    }
}

}  // namespace
