/*
 * Checks the two parsers that turn typed text into settings: scenario scripts and command-line
 * options. For each parser, one test feeds valid input and inspects the returned fields, and a
 * table-driven test feeds bad input and compares the text of the thrown exception. The comparison
 * is exact, so rewording a message in a parser means updating its row here. The tests share no
 * state and can run in any order.
 */
#include "app/ScenarioScript.h"

#include <gtest/gtest.h>

using hc::app::ParseScript;
using hc::app::ScriptCommand;
using hc::app::ScriptError;

TEST(ScenarioScript, ParsesEveryCommandAndSortsByTime) {
    // The swipe at 2.5 is written before the start at 0.5, so the indexes below follow time, not
    // the order in the text.
    const auto commands = ParseScript(
        "# a level\n"
        "2.5 swipe left   # comment after a command\n"
        "0.5 start\n"
        "\n"
        "3 drag 10 20 30 40 0.25\n"
        "4 tap 5 6\n"
        "5 click continueBtn\n"
        "6 back\n"
        "7 resize 960 540\n"
        "8 labels\n"
        "9 quit\n",
        "s.txt");
    // Eleven lines minus the comment and the blank one leave nine commands. A fatal assertion is
    // needed because the checks below index up to 8.
    ASSERT_EQ(commands.size(), 9u);
    EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::Start);
    EXPECT_EQ(commands[0].button, "playBtn");  // start is a click on the lobby's play button
    EXPECT_EQ(commands[0].where, "s.txt:3");
    EXPECT_EQ(commands[1].direction, glm::ivec2(-1, 0));
    // Sorting moved the swipe to index 1, but it keeps its source line, counted from 1 with
    // comment lines included.
    EXPECT_EQ(commands[1].line, 2);
    // A drag takes its start point, its end point and then its duration, so 30 40 is the end.
    EXPECT_EQ(commands[2].to, glm::vec2(30, 40));
    EXPECT_DOUBLE_EQ(commands[2].duration, 0.25);
    // A tap has a single point, which is stored in `from`.
    EXPECT_EQ(commands[3].from, glm::vec2(5, 6));
    EXPECT_EQ(commands[4].kind, ScriptCommand::Kind::Click);
    EXPECT_EQ(commands[4].button, "continueBtn");
    EXPECT_EQ(commands[5].kind, ScriptCommand::Kind::Back);
    EXPECT_EQ(commands[6].kind, ScriptCommand::Kind::Resize);
    EXPECT_EQ(commands[6].size, glm::ivec2(960, 540));
    EXPECT_EQ(commands[7].kind, ScriptCommand::Kind::Labels);
    EXPECT_EQ(commands[8].kind, ScriptCommand::Kind::Quit);
}

TEST(ScenarioScript, ErrorsNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // A time can fail in two ways. 1e400 overflows a double and is reported as not a number, like
    // nan, inf and hexadecimal, while 1e9 parses but exceeds the 86400 limit. Messages quote the
    // value as written, and a fractional size is refused, not rounded.
    const Case cases[] = {
        {"1 start\nabc start\n", "s.txt:2: time is not a number: \"abc\""},
        {"1 jump\n", "s.txt:1: unknown command \"jump\""},
        {"1 swipe sideways\n", "s.txt:1: unknown swipe direction \"sideways\""},
        {"1 tap 3\n", "s.txt:1: usage: SECONDS tap X Y"},
        {"start\n", "s.txt:1: expected `SECONDS COMMAND [ARGS]`"},
        {"-1 start\n", "s.txt:1: time must not be negative"},
        {"1 click\n", "s.txt:1: usage: SECONDS click NAME"},
        {"1 back now\n", "s.txt:1: usage: SECONDS back"},
        {"1 resize 960\n", "s.txt:1: usage: SECONDS resize W H"},
        {"1 resize 960 0\n", "s.txt:1: resize needs whole pixel sizes from 1 to 16384, got 960 x 0"},
        {"1 resize 960.5 540\n", "s.txt:1: resize needs whole pixel sizes from 1 to 16384, got 960.5 x 540"},
        {"1 start\nnan quit\n", "s.txt:2: time is not a number: \"nan\""},
        {"inf quit\n", "s.txt:1: time is not a number: \"inf\""},
        {"0x10 quit\n", "s.txt:1: time is not a number: \"0x10\""},
        {"1e400 quit\n", "s.txt:1: time is not a number: \"1e400\""},
        {"-0.5 quit\n", "s.txt:1: time must not be negative"},
        {"1e9 quit\n", "s.txt:1: time 1e9 is beyond 86400 seconds"},
        {"1 drag 0 0 10 10 nan\n", "s.txt:1: duration is not a number: \"nan\""},
        {"1 drag 0 0 10 10 1e7\n", "s.txt:1: duration 1e7 is beyond 86400 seconds"},
        {"1 tap 1e300 5\n", "s.txt:1: X 1e300 lies outside -1000000 to 1000000 pixels"},
        {"1 resize nan 540\n", "s.txt:1: W is not a number: \"nan\""},
    };
    for (const auto& c : cases) {
        try {
            ParseScript(c.text, "s.txt");
            // Reached when the bad script was accepted. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.text;
        } catch (const ScriptError& e) {
            // Converting to std::string makes this compare characters, not two pointers.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

#include "app/CommandLine.h"

TEST(CommandLine, ReadsEveryOption) {
    const auto o = hc::app::ParseCommandLine({"--headless", "--level", "a.json", "--seed", "42", "--dt", "0.02",
                                              "--max-seconds", "30", "--script", "s.txt", "--trace", "-", "--size",
                                              "300x600", "--screenshot", "x.png", "--at", "2"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.levelFile.value(), "a.json");
    EXPECT_EQ(o.seed.value(), 42u);
    EXPECT_DOUBLE_EQ(o.dt, 0.02);
    EXPECT_EQ(o.trace.value(), "-");
    EXPECT_EQ(o.width, 300);
    EXPECT_EQ(o.height, 600);
    EXPECT_DOUBLE_EQ(o.at, 2);
}

TEST(CommandLine, BadArgumentsSayWhatIsWrong) {
    // Seed -1 must be refused, not wrapped round to 4294967295, and 1e-50 is positive yet below
    // the smallest frame time.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        // A frame time that would stop the clock, run it backwards or skip whole slides.
        {{"--dt", "0"}, "--dt needs a frame time from 0.0001 to 1 seconds, not \"0\""},
        {{"--dt", "1e-50"}, "--dt needs a frame time from 0.0001 to 1 seconds, not \"1e-50\""},
        {{"--dt", "-0.02"}, "--dt needs a frame time from 0.0001 to 1 seconds, not \"-0.02\""},
        {{"--dt", "nan"}, "--dt needs a frame time from 0.0001 to 1 seconds, not \"nan\""},
        {{"--dt", "inf"}, "--dt needs a frame time from 0.0001 to 1 seconds, not \"inf\""},
        {{"--dt", "1e300"}, "--dt needs a frame time from 0.0001 to 1 seconds, not \"1e300\""},
        {{"--max-seconds", "inf"}, "--max-seconds needs a positive number, not \"inf\""},
        {{"--seed", "-1"}, "--seed needs a whole number from 0 to 4294967295, not \"-1\""},
        {{"--size", "10x"}, "--size needs WIDTHxHEIGHT between 64 and 8192, not \"10x\""},
        {{"--level"}, "--level needs a value"},
        {{"--fly"}, "unknown argument \"--fly\""},
        {{"--level", "a", "--levels", "b"}, "--level and --levels cannot be combined"},
    };
    for (const auto& [args, message] : cases) {
        try {
            // Another exception type would leave the loop and skip the remaining cases.
            hc::app::ParseCommandLine(args);
            ADD_FAILURE() << message;
        } catch (const hc::app::UsageError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}
