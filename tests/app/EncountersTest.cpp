// Encounters that meet, played through the headless runner at 60 and at 30 frames a second: fights
// in a row, a meal during a fight, a fight in front of a wall or of the finish line, a dead player
// swiped again, and levels whose finish the game must refuse. Every run's gameplay events are
// compared one by one, with the closing summary.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/ScenarioHarness.h"
#include "gamedata/level/LevelParser.h"
#include "support/TestNames.h"

namespace {

using hc::testing::Play;
using hc::testing::Played;
using hc::testing::TempFile;
using nlohmann::json;

std::string Level(const std::vector<std::string>& grid, int player, const std::string& food, const std::string& enemies) {
    json level = {{"grid", grid}, {"player", player}, {"food", json::parse(food)}, {"enemies", json::parse(enemies)}};
    return level.dump(1);
}

// The finish column on the left above the play rows: with n play rows (counted from 1 at the
// bottom), '=' on row n + 1, 'B' on n + 2 and multiplier k on n + 2 + k.
std::vector<std::string> WithFinish(std::vector<std::string> play) {
    std::vector<std::string> grid = {"#####", "#5###", "#4###", "#3###", "#2###", "#1###", "#B###", "#=###"};
    grid.insert(grid.end(), play.begin(), play.end());
    grid.push_back("#####");
    return grid;
}

struct EncounterCase {
    const char* name;
    std::string level;
    std::string script;
    std::vector<std::string> events;  // every gameplay event, in order
    std::string summary;              // result, multiplier, hp, x, z
};

void PrintTo(const EncounterCase& c, std::ostream* os) { *os << c.name; }

const std::vector<EncounterCase>& Cases() {
    static const std::vector<EncounterCase> cases = {
        // An enemy in front of a wall beats the player there: it stays dead, later swipes move
        // nothing, and the level is lost once.
        {"lost in front of a wall stays lost",
         Level(WithFinish({"#..e#", "#.#.#", "#.#.#", "#P..#"}), 10, "[]", "[20]"),
         "1.25 start\n1.5 swipe right\n2.5 swipe up\n3.6 swipe left\n4.0 swipe up\n6 quit\n",
         {R"({"ev":"swipe","dir":"right"})", R"({"ev":"wall","x":3,"z":1})", R"({"ev":"swipe","dir":"up"})",
          R"({"ev":"enemy","player":10,"enemy":20})", R"({"ev":"wall","x":3,"z":4})", R"({"ev":"die"})",
          R"({"ev":"swipe","dir":"left"})", R"({"ev":"swipe","dir":"up"})",
          R"({"ev":"completed","win":false,"multiplier":0})"},
         R"({"result":"fail","multiplier":0,"hp":0,"x":3,"z":4})"},
        // Won in front of the wall: the next run waits until the fight is over, then goes on.
        {"won in front of a wall goes on after the fight",
         Level(WithFinish({"#..e#", "#.#.#", "#.#.#", "#P..#"}), 30, "[]", "[20]"),
         "1.25 start\n1.5 swipe right\n2.5 swipe up\n3.5 swipe left\n4.5 swipe up\n8 quit\n",
         {R"({"ev":"swipe","dir":"right"})", R"({"ev":"wall","x":3,"z":1})", R"({"ev":"swipe","dir":"up"})",
          R"({"ev":"enemy","player":30,"enemy":20})", R"({"ev":"wall","x":3,"z":4})", R"({"ev":"swipe","dir":"left"})",
          R"({"ev":"wall","x":1,"z":4})", R"({"ev":"swipe","dir":"up"})", R"({"ev":"finish"})",
          R"({"ev":"enemy","player":10,"enemy":10})", R"({"ev":"win"})",
          R"({"ev":"completed","win":true,"multiplier":1})"},
         R"({"result":"win","multiplier":1,"hp":0,"x":1,"z":7})"},
        // Two enemies in a row: each is fought once, the second from what the first left.
        {"two enemies in a row",
         Level(WithFinish({"#.###", "#.###", "#e###", "#e###", "#.###", "#P###"}), 50, "[]", "[10, 10]"),
         "1.25 start\n1.5 swipe up\n5 quit\n",
         {R"({"ev":"swipe","dir":"up"})", R"({"ev":"enemy","player":50,"enemy":10})",
          R"({"ev":"enemy","player":40,"enemy":10})", R"({"ev":"finish"})", R"({"ev":"enemy","player":30,"enemy":30})",
          R"({"ev":"win"})", R"({"ev":"completed","win":true,"multiplier":2})"},
         R"({"result":"win","multiplier":2,"hp":0,"x":1,"z":10})"},
        // Food right behind an enemy is eaten during the fight and counts: 30 - 12 + 7.
        {"a meal during a fight",
         Level(WithFinish({"#.###", "#.###", "#.###", "#f###", "#e###", "#P###"}), 30, "[7]", "[12]"),
         "1.25 start\n1.5 swipe up\n5 quit\n",
         {R"({"ev":"swipe","dir":"up"})", R"({"ev":"enemy","player":30,"enemy":12})", R"({"ev":"food","hp":25})",
          R"({"ev":"finish"})", R"({"ev":"enemy","player":25,"enemy":25})", R"({"ev":"win"})",
          R"({"ev":"completed","win":true,"multiplier":2})"},
         R"({"result":"win","multiplier":2,"hp":0,"x":1,"z":10})"},
        // The meal turns a lost fight: 12 + 20 against 30.
        {"a meal turns a fight",
         Level(WithFinish({"#.###", "#.###", "#.###", "#f###", "#e###", "#P###"}), 12, "[20]", "[30]"),
         "1.25 start\n1.5 swipe up\n5 quit\n",
         {R"({"ev":"swipe","dir":"up"})", R"({"ev":"enemy","player":12,"enemy":30})", R"({"ev":"food","hp":2})",
          R"({"ev":"finish"})", R"({"ev":"enemy","player":2,"enemy":2})", R"({"ev":"win"})",
          R"({"ev":"completed","win":true,"multiplier":1})"},
         R"({"result":"win","multiplier":1,"hp":0,"x":1,"z":9})"},
        // An enemy under the line, still being fought when the block is met: the block takes what
        // the fight leaves, the push stops at the won tile, and the old push never speeds it up.
        {"the block met during a fight",
         Level(WithFinish({"#e###", "#.###", "#.###", "#P###"}), 70, "[]", "[35]"),
         "1.25 start\n1.5 swipe up\n5 quit\n",
         {R"({"ev":"swipe","dir":"up"})", R"({"ev":"enemy","player":70,"enemy":35})", R"({"ev":"finish"})",
          R"({"ev":"enemy","player":35,"enemy":35})", R"({"ev":"win"})",
          R"({"ev":"completed","win":true,"multiplier":2})"},
         R"({"result":"win","multiplier":2,"hp":0,"x":1,"z":8})"},
        // Beaten while pushing an enemy across the line: won at the lowest multiplier, once.
        {"beaten across the finish line",
         Level(WithFinish({"#e###", "#.###", "#.###", "#P###"}), 10, "[]", "[35]"),
         "1.25 start\n1.5 swipe up\n5 quit\n",
         {R"({"ev":"swipe","dir":"up"})", R"({"ev":"enemy","player":10,"enemy":35})", R"({"ev":"finish"})",
          R"({"ev":"win"})", R"({"ev":"completed","win":true,"multiplier":1})"},
         R"({"result":"win","multiplier":1,"hp":0,"x":1,"z":5})"},
        // A loser with few hit points runs out as its fight ends, where the push has taken it, not
        // when its count first rounds to 0.
        {"few hit points run out as the fight ends",
         Level(WithFinish({"#.###", "#.###", "#.###", "#e###", "#.###", "#P###"}), 2, "[]", "[26]"),
         "1.25 start\n1.5 swipe up\n4 quit\n",
         {R"({"ev":"swipe","dir":"up"})", R"({"ev":"enemy","player":2,"enemy":26})", R"({"ev":"die"})",
          R"({"ev":"completed","win":false,"multiplier":0})"},
         R"({"result":"fail","multiplier":0,"hp":0,"x":1,"z":4})"},
        // Food next to the player is eaten in the frame of the swipe, after it.
        {"a meal next to the player follows its swipe",
         Level(WithFinish({"#.###", "#.###", "#.###", "#f###", "#P###"}), 10, "[5]", "[]"),
         "1.25 start\n1.5 swipe up\n5 quit\n",
         {R"({"ev":"swipe","dir":"up"})", R"({"ev":"food","hp":15})", R"({"ev":"finish"})",
          R"({"ev":"enemy","player":15,"enemy":15})", R"({"ev":"win"})",
          R"({"ev":"completed","win":true,"multiplier":1})"},
         R"({"result":"win","multiplier":1,"hp":0,"x":1,"z":8})"},
    };
    return cases;
}

class Encounters : public ::testing::TestWithParam<std::tuple<EncounterCase, double>> {};

TEST_P(Encounters, PlayOutAsTheRulesSay) {
    const auto& [c, dt] = GetParam();
    TempFile level(".json", c.level), script(".txt", c.script);
    const Played run = Play({"--level", level.path(), "--script", script.path(), "--dt", std::to_string(dt)});
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<json> expected;
    for (const auto& e : c.events) expected.push_back(json::parse(e));
    EXPECT_EQ(run.GameplayEvents(), expected) << run.Dump();
    EXPECT_EQ(run.EndState(), json::parse(c.summary));
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<EncounterCase, double>>& info) {
    return AsTestName(std::get<0>(info.param).name) + (std::get<1>(info.param) > 0.02 ? "_at30fps" : "_at60fps");
}

INSTANTIATE_TEST_SUITE_P(Cases, Encounters,
                         ::testing::Combine(::testing::ValuesIn(Cases()), ::testing::Values(1.0 / 60.0, 1.0 / 30.0)),
                         CaseName);

// The ten classic levels (shipped before) with their winning scripts: at either frame rate the
// player ends on the tile it won, the same one, and never runs on past the block into the far wall.
TEST(Encounters, ClassicFinishesEndOnTheWonTileAtBothFrameRates) {
    for (const std::string name : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"}) {
        const auto level = kelvane::hypercasual::ParseLevelFile(hc::testing::ClassicLevel(name));
        json ends;
        for (double dt : {1.0 / 60.0, 1.0 / 30.0}) {
            SCOPED_TRACE(name + " at dt " + std::to_string(dt));
            const Played run =
                Play({"--level", hc::testing::ClassicLevel(name), "--script",
                      hc::testing::ScriptsDir() + "/level" + name + "_win.txt", "--dt", std::to_string(dt)});
            ASSERT_EQ(run.status, 0) << run.errors;
            const auto names = run.Names();
            const auto finish = std::find(names.begin(), names.end(), "finish");
            ASSERT_NE(finish, names.end()) << run.Dump();
            EXPECT_EQ(std::find(finish, names.end(), "wall"), names.end())
                << "a wall met past the finish line:" << run.Dump();
            EXPECT_EQ(std::count(names.begin(), names.end(), "completed"), 1);
            const json end = run.EndState();
            EXPECT_EQ(end.at("z"), level.block.pos.row + end.at("multiplier").get<int>());
            if (ends.is_null()) ends = end;
            EXPECT_EQ(end, ends) << "60 and 30 frames a second end apart";
        }
    }
}

// Levels whose finish would lock the game or award a multiplier with no tile are refused by name
// and place, given by --level as much as shipped.
TEST(Encounters, LevelsWhoseFinishCannotEndSoundlyAreRefused) {
    struct Refused {
        const char* name;
        std::vector<std::string> grid;
        std::string message;
    };
    const std::vector<Refused> cases = {
        {"a finish line beside the block",
         {"#####", "#5###", "#4###", "#3###", "#2###", "#1###", "#B###", "#==.#", "#...#", "#P..#", "#####"},
         ":12:6: grid: a finish line tile '=' that is not under the finish block"},
        {"fewer multiplier tiles than maxMult awards",
         {"###", "#3#", "#2#", "#1#", "#B#", "#=#", "#P#", "###"},
         ":6:5: grid: 3 multiplier tiles, but maxMult 5 can award multiplier 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile level(".json", Level(c.grid, 80, "[]", "[]")), script(".txt", "1 quit\n");
        const Played run = Play({"--level", level.path(), "--script", script.path()});
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.errors, ::testing::HasSubstr(level.path() + c.message));
    }
}

}  // namespace
