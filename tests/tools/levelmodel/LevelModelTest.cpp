// The level model's rules on tiny levels: what one swipe leads to, in order, and where the game's
// timing may decide instead (the step is then not exact).
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "gamedata/level/LevelParser.h"
#include "levelmodel/LevelModel.h"

namespace {

using namespace hc::levelmodel;
using kelvane::hypercasual::ParseLevelText;

// The shipped tuning: pushes of 2 tiles, multipliers 1..5 over 0..100 hit points.
Rules Shipped() { return Rules{100.0f, 1.0f, 5.0f, 2.0f}; }

// A level whose play area is one column under the finish: `path` runs from the bottom up to the
// finish line ('P' first, '=' last), then 'B', five multipliers and a wall. Hit points in path order.
std::string ColumnLevel(const std::string& path, int player, std::vector<int> food = {}, std::vector<int> enemies = {}) {
    // Rows are listed top first, so the fixed finish part comes before the path. A path of n
    // characters puts its line on row n, 'B' on row n+1 and multiplier k on row n+1+k: "P.f.=" has
    // its line on row 5, the block on row 6 and x2 on row 8.
    std::vector<std::string> rows = {"###", "#5#", "#4#", "#3#", "#2#", "#1#", "#B#"};
    // Walked backwards so that '=' lands directly under 'B' and 'P' just above the bottom wall.
    for (auto it = path.rbegin(); it != path.rend(); ++it) rows.push_back(std::string("#") + *it + "#");
    rows.push_back("###");
    std::string text = "{\"grid\": [";
    for (std::size_t i = 0; i < rows.size(); ++i) text += (i ? ",\"" : "\"") + rows[i] + "\"";
    auto list = [](std::vector<int> values) {  // level files list them top row first
        std::string out;
        // Reversed to match: {10, 20} in path order becomes "[20,10]", and no values give "[]".
        for (auto it = values.rbegin(); it != values.rend(); ++it) out += (out.empty() ? "" : ",") + std::to_string(*it);
        return "[" + out + "]";
    };
    return text + "], \"player\": " + std::to_string(player) + ", \"food\": " + list(food) +
           ", \"enemies\": " + list(enemies) + "}";
}

// For shapes a single column can't express. Unlike ColumnLevel it reorders nothing: rows go top
// first, and `food` and `enemies` are ready JSON arrays already in the file's order.
std::string Grid(const std::vector<std::string>& rows, int player, const std::string& food, const std::string& enemies) {
    std::string text = "{\"grid\": [";
    for (std::size_t i = 0; i < rows.size(); ++i) text += (i ? ",\"" : "\"") + rows[i] + "\"";
    return text + "], \"player\": " + std::to_string(player) + ", \"food\": " + food + ", \"enemies\": " + enemies + "}";
}

// Rows counted from the bottom wall: the player of a column level stands on row 1.
struct Case {
    const char* name;
    std::string level;
    // Applied one after another to the same state, even once the player is dead or has won.
    std::vector<Swipe> swipes;
    std::vector<std::string> events;  // of every swipe, in order
    // True only if every swipe's step is exact; a single inexact one makes the case inexact.
    bool exact;
};

}  // namespace

// Each case threads one state through its swipes and compares the joined event texts, so a
// missing, extra or reordered encounter fails the test.
TEST(LevelModel, SwipesGiveTheEncountersInOrder) {
    // A corridor along the bottom with the finish column at its left end.
    const std::vector<std::string> side = {"######", "#5####", "#4####", "#3####", "#2####",
                                           "#1####", "#B####", "#=####", "#.P.e#", "######"};
    // A push of 2 tiles counts from the tile before the enemy: in "Pe...=" the enemy on row 2 is
    // met from row 1, so the loser dies on row 3. An enemy event's hp already includes food picked
    // up during the push: 12 + 20 - 30 = 2. The block takes all hit points left, and the
    // multipliers fit 1 + 4 * hp / 100 rounded down: 30 gives 2.2, so x2, and 99 gives 4.96, so
    // x4.
    const std::vector<Case> cases = {
        {"a meal on the way to the finish",
         ColumnLevel("P.f.=", 10, {20}),
         {Swipe::Up},
         {"food at (1, 3) hp 30", "finish at (1, 5) hp 30", "block at (1, 6) hp 0 (met with 30 against 30)",
          "win at (1, 8) hp 0 x2"},
         true},
        {"two enemies in a row are fought one after the other",
         ColumnLevel("P.ee..=", 50, {}, {10, 10}),
         {Swipe::Up},
         {"enemy at (1, 3) hp 40 (met with 50 against 10)", "enemy at (1, 4) hp 30 (met with 40 against 10)",
          "finish at (1, 7) hp 30", "block at (1, 8) hp 0 (met with 30 against 30)", "win at (1, 10) hp 0 x2"},
         true},
        {"food behind an enemy counts in the fight",
         ColumnLevel("Pef...=", 30, {7}, {12}),
         {Swipe::Up},
         {"enemy at (1, 2) hp 25 (met with 30 against 12)", "food at (1, 3) hp 25", "finish at (1, 7) hp 25",
          "block at (1, 8) hp 0 (met with 25 against 25)", "win at (1, 10) hp 0 x2"},
         true},
        {"a meal turns a lost fight",
         ColumnLevel("Pef..=", 12, {20}, {30}),
         {Swipe::Up},
         {"enemy at (1, 2) hp 2 (met with 12 against 30)", "food at (1, 3) hp 2", "finish at (1, 6) hp 2",
          "block at (1, 7) hp 0 (met with 2 against 2)", "win at (1, 8) hp 0 x1"},
         true},
        {"a lost fight kills where the push ends",
         ColumnLevel("Pe...=", 10, {}, {20}),
         {Swipe::Up, Swipe::Up},
         {"enemy at (1, 2) hp 0 (met with 10 against 20)", "death at (1, 3) hp 0"},
         true},
        {"a draw kills the player",
         ColumnLevel("P.e..=", 20, {}, {20}),
         {Swipe::Up},
         {"enemy at (1, 3) hp 0 (met with 20 against 20)", "death at (1, 4) hp 0"},
         true},
        {"an enemy in front of a wall: the player stops on its tile",
         Grid(side, 30, "[]", "[10]"),
         {Swipe::Right},
         {"enemy at (4, 1) hp 20 (met with 30 against 10)", "wall at (4, 1) hp 20"},
         true},
        {"an enemy in front of a wall, lost: dead on its tile",
         Grid(side, 5, "[]", "[10]"),
         {Swipe::Right, Swipe::Left},
         {"enemy at (4, 1) hp 0 (met with 5 against 10)", "wall at (4, 1) hp 0", "death at (4, 1) hp 0"},
         true},
        {"beaten across the finish line: won at the lowest multiplier",
         ColumnLevel("P.e=", 10, {}, {20}),
         {Swipe::Up},
         {"enemy at (1, 3) hp 0 (met with 10 against 20)", "finish at (1, 4) hp 0", "win at (1, 4) hp 0 x1"},
         true},
        {"beaten just short of the line: frames decide",
         ColumnLevel("Pe.=", 10, {}, {20}),
         {Swipe::Up},
         {"enemy at (1, 2) hp 0 (met with 10 against 20)", "death at (1, 3) hp 0"},
         false},
        {"a finish push that may reach the far wall",
         ColumnLevel("P=", 99),
         {Swipe::Up},
         {"finish at (1, 2) hp 99", "block at (1, 3) hp 0 (met with 99 against 99)", "win at (1, 7) hp 0 x4"},
         false},
        {"a swipe into a wall goes nowhere",
         ColumnLevel("P.=", 10),
         {Swipe::Left, Swipe::Down},
         {"wall at (1, 1) hp 10", "wall at (1, 1) hp 10"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model model(ParseLevelText(c.level, "l.json"), Shipped());
        State state = model.Start();
        std::vector<std::string> events;
        bool exact = true;
        for (Swipe swipe : c.swipes) {
            Step step = model.Apply(state, swipe);
            exact = exact && step.exact;
            for (const Event& e : step.events) events.push_back(ToString(e));
            // Carrying the state over is what lets a later swipe show that a dead player causes no
            // more events.
            state = step.next;
        }
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(exact, c.exact);
    }
}

// The player eats 5 on row 2 and meets 40 with 35 on row 4, so it loses. The flags in `food` and
// `enemies` tell whether each item is still on the level.
TEST(LevelModel, TheEndStateHoldsWhatIsLeftAndNothingChangesAfterIt) {
    Model model(ParseLevelText(ColumnLevel("Pf.e..=", 30, {5}, {40}), "l.json"), Shipped());
    const Step step = model.Apply(model.Start(), Swipe::Up);
    EXPECT_EQ(step.next.outcome, Outcome::Dead);
    EXPECT_EQ(step.next.food, std::vector<bool>{false});
    EXPECT_EQ(step.next.enemies, std::vector<bool>{true});  // it won
    EXPECT_EQ(step.next.player, (GridPos{1, 5}));
    // The push counts as movement too: 2 tiles from row 1 to row 3, then 2 more to row 5.
    EXPECT_EQ(step.tilesMoved, 4);
    EXPECT_EQ(step.fights, 1);

    // A finished state must come back unchanged with no events, whatever the swipe.
    const Step after = model.Apply(step.next, Swipe::Down);
    EXPECT_TRUE(after.events.empty());
    EXPECT_EQ(after.next, step.next);
}

// A search over states, such as WinningSwipes in the game comparison, keys its visited map on
// State and StateHash; if equal states hashed differently it would explore the same position again
// and again.
TEST(LevelModel, StatesReachedTwiceCompareAndHashAlike) {
    // A loop of four corners: right, up, left, down comes back to the start.
    const std::vector<std::string> rows = {"#####", "#5###", "#4###", "#3###", "#2###", "#1###",
                                           "#B###", "#=###", "#...#", "#.#.#", "#P..#", "#####"};
    Model model(ParseLevelText(Grid(rows, 10, "[]", "[]"), "l.json"), Shipped());
    const State start = model.Start();
    State s = start;
    // Each swipe slides to the next wall: (3, 1), (3, 3), (1, 3), then back to (1, 1). The left
    // swipe stops below the finish line without crossing it.
    for (Swipe swipe : {Swipe::Right, Swipe::Up, Swipe::Left, Swipe::Down}) s = model.Apply(s, swipe).next;
    EXPECT_EQ(s, start);
    // The set needs both equality and hash to agree before it refuses `s` as a duplicate; the
    // state after one swipe differs in its tile and must still go in.
    std::unordered_set<State, StateHash> seen{start};
    EXPECT_FALSE(seen.insert(s).second);
    EXPECT_TRUE(seen.insert(model.Apply(start, Swipe::Right).next).second);
}

TEST(LevelModel, LoadsALevelFileWithTheConfigurationInForce) {
    const std::string assets = std::string(HC_SOURCE_DIR) + "/assets";
    const Model model =
        LoadModel(std::string(HC_SOURCE_DIR) + "/tests/fixtures/levels/gameplay/finish.json", assets + "/config");
    // The same push length as in Shipped(), on which the tiles expected in the cases above depend.
    EXPECT_EQ(model.GetRules().pushTiles, 2.0f);
    EXPECT_EQ(model.Start().hp, 50);
    // Bad level data surfaces from LoadModel as an exception, not as a list of errors.
    EXPECT_THROW(LoadModel(std::string(HC_SOURCE_DIR) + "/tests/fixtures/levels/malformed/three_multipliers.json",
                           assets + "/config"),
                 kelvane::hypercasual::DataLoadError);
}

// Where only the events may differ (a Wall before the Win of a long finish push) the outcome is
// still exact; where frames decide a lost fight, it is not.
TEST(LevelModel, TellsWhetherTheOutcomeItselfIsExact) {
    // Both steps are inexact, so only `outcomeExact` tells them apart: the first surely wins,
    // while the second's loser stops on row 3, one tile short of the line on row 4.
    const struct {
        const char* level;
        bool outcomeExact;
    } cases[] = {{"P=", true}, {"Pe.=", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // "P=" has no enemy tile, so it takes no enemy list; the other level needs exactly one
        // entry for its 'e'.
        const std::string text =
            std::string(c.level) == "P=" ? ColumnLevel("P=", 99) : ColumnLevel(c.level, 10, {}, {20});
        Model model(ParseLevelText(text, "l.json"), Shipped());
        const Step step = model.Apply(model.Start(), Swipe::Up);
        EXPECT_FALSE(step.exact);
        EXPECT_EQ(step.outcomeExact, c.outcomeExact);
    }
}

// The level is altered after parsing, so the refusal has to come from the Model constructor
// itself.
TEST(LevelModel, RefusesALevelTheRulesDoNotFit) {
    auto level = ParseLevelText(ColumnLevel("P.=", 10), "l.json");
    // The parsed line is the single tile (1, 3); this adds (2, 3) beside it, in the column of the
    // side wall.
    level.finishLine.push_back({2, level.finishLine.front().row});
    EXPECT_THROW(Model(level, Shipped()), std::invalid_argument);
}
