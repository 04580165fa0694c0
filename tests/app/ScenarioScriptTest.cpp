#include "app/ScenarioScript.h"

#include <gtest/gtest.h>

using hc::app::ParseScript;
using hc::app::ScriptCommand;
using hc::app::ScriptError;

TEST(ScenarioScript, ParsesEveryCommandAndSortsByTime) {
    const auto commands = ParseScript(
        "# a level\n"
        "2.5 swipe left   # comment after a command\n"
        "0.5 start\n"
        "\n"
        "3 drag 10 20 30 40 0.25\n"
        "4 tap 5 6\n"
        "9 quit\n",
        "s.txt");
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::Start);
    EXPECT_EQ(commands[1].direction, glm::ivec2(-1, 0));
    EXPECT_EQ(commands[1].line, 2);
    EXPECT_EQ(commands[2].to, glm::vec2(30, 40));
    EXPECT_DOUBLE_EQ(commands[2].duration, 0.25);
    EXPECT_EQ(commands[3].from, glm::vec2(5, 6));
    EXPECT_EQ(commands[4].kind, ScriptCommand::Kind::Quit);
}

TEST(ScenarioScript, ErrorsNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"1 start\nabc start\n", "s.txt:2: time is not a number: \"abc\""},
        {"1 jump\n", "s.txt:1: unknown command \"jump\""},
        {"1 swipe sideways\n", "s.txt:1: unknown swipe direction \"sideways\""},
        {"1 tap 3\n", "s.txt:1: usage: SECONDS tap X Y"},
        {"start\n", "s.txt:1: expected `SECONDS COMMAND [ARGS]`"},
        {"-1 start\n", "s.txt:1: time must not be negative"},
    };
    for (const auto& c : cases) {
        try {
            ParseScript(c.text, "s.txt");
            ADD_FAILURE() << c.text;
        } catch (const ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}
