/*
 * Tests the reading of level files and the search for a way to the finish. LevelText builds the
 * JSON around a drawn grid so that the line and column of each tile and key can be worked out by
 * hand, and ErrorsOf turns the outcome of parsing into strings to compare. The tests of accepted
 * levels inspect the LevelData that comes back, with grid positions counted from the bottom left.
 * The reachability search is checked on drawn grids and then against a plain tile-by-tile walk
 * over random ones.
 */
#include <gtest/gtest.h>
#include "support/TestPaths.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "gamedata/level/LevelParser.h"
#include "gamedata/level/LevelReachability.h"

using namespace kelvane::hypercasual;

namespace {

std::string Fixtures() { return hc::testing::FixturesDir(); }

// These keys suit a grid without 'f' or 'e' tiles: the number of entries must match the number of
// tiles, so a grid that has such tiles brings its own keys.
const std::vector<std::string> kDefaultKeys = {R"("player": { "health": 5 })", R"("food": [])", R"("enemies": [])"};

// Lays a level out one grid row per line: row i stands on line 3 + i, its character k in column
// 6 + k; the keys follow the grid, key j on line rows + 4 + j.
std::string LevelText(const std::vector<std::string>& grid, const std::vector<std::string>& keys = kDefaultKeys) {
    std::string text = "{\n  \"grid\": [\n";
    // The last row gets no comma, because a trailing comma in the array is a syntax error and
    // would hide whatever the case is about.
    for (std::size_t i = 0; i < grid.size(); ++i)
        text += "    \"" + grid[i] + "\"" + (i + 1 < grid.size() ? ",\n" : "\n");
    text += "  ]";
    for (const auto& key : keys) text += ",\n  " + key;
    return text + "\n}\n";
}

std::vector<std::string> ErrorsOf(const std::string& text) {
    std::vector<DataError> errors;
    auto level = TryParseLevelText(text, "l.json", errors);
    std::vector<std::string> out;
    for (const auto& e : errors) out.push_back(e.ToString());
    // A level must not come back together with errors. The extra entry makes such a result differ
    // from the expected list even when the errors themselves are right.
    if (level && !errors.empty()) out.push_back("<level given despite errors>");
    return out;
}

// A corridor with two multipliers: rows at lines 3..8.
const std::vector<std::string> kCorridor = {"###", "#2#", "#1#", "#B#", "#=#", "#P#", "###"};

// One refused level: grid and keys go to LevelText, and expected is the complete list of errors in
// the order they are reported, so an additional follow-on error fails the case too.
struct MalformedCase {
    const char* name;
    std::vector<std::string> grid;
    std::vector<std::string> keys;
    std::vector<std::string> expected;
};

}  // namespace

TEST(LevelParser, RefusesMalformedLevelsNamingLineColumnAndKey) {
    const std::vector<MalformedCase> cases = {
        {"unknown character",
         {"###", "#2#", "#1#", "#B#", "#=#", "#x#", "#P#", "###"},
         kDefaultKeys,
         {"l.json:8:7: grid: unknown character 'x' (use # . P f e = B 1-9 or a space)"}},
        {"no player", {"###", "#1#", "#B#", "#=#", "#.#", "###"}, kDefaultKeys, {"l.json:2:3: grid: no player 'P'"}},
        {"two players",
         {"###", "#1#", "#B#", "#=#", "#P#", "#P#", "###"},
         kDefaultKeys,
         {"l.json:8:7: grid: a second player 'P' (the first is at line 7, column 7)"}},
        {"fewer food entries than tiles",
         {"###", "#1#", "#B#", "#=#", "#f#", "#f#", "#P#", "###"},
         {R"("player": { "health": 5 })", R"("food": [3])", R"("enemies": [])"},
         {"l.json:13:3: food: 1 entry for 2 'f' tiles"}},
        {"more enemy entries than tiles",
         {"###", "#1#", "#B#", "#=#", "#e#", "#P#", "###"},
         {R"("player": { "health": 5 })", R"("food": [])", R"("enemies": [1, 2])"},
         {"l.json:13:3: enemies: 2 entries for 1 'e' tile"}},
        {"no finish line",
         {"###", "#1#", "#B#", "#.#", "#P#", "###"},
         kDefaultKeys,
         {"l.json:2:3: grid: no finish line '='"}},
        {"finish line in two rows",
         {"#####", "##1##", "##B##", "#.=.#", "#=.P#", "#####"},
         kDefaultKeys,
         {"l.json:7:7: grid: a finish line tile '=' that is not under the finish block: the finish line is the one tile "
          "under 'B' (at line 6, column 8)"}},
        {"finish line wider than the block",
         {"#####", "##1##", "##B##", "#===#", "#..P#", "#####"},
         kDefaultKeys,
         {"l.json:6:7: grid: a finish line tile '=' that is not under the finish block: the finish line is the one tile "
          "under 'B' (at line 6, column 8)",
          "l.json:6:9: grid: a finish line tile '=' that is not under the finish block: the finish line is the one tile "
          "under 'B' (at line 6, column 8)"}},
        {"finish column open at the side",
         {"#####", "##1.#", "##B##", "##=##", "#..P#", "#####"},
         kDefaultKeys,
         {"l.json:4:9: grid: the finish column must be walled in: '#' is needed here, beside multiplier '1', so that "
          "only a slide along +z enters the finish"}},
        {"finish column open beyond its end",
         {"#####", "#...#", "#.1.#", "##B##", "##=##", "#..P#", "#####"},
         kDefaultKeys,
         {"l.json:4:8: grid: the finish column must be walled in: '#' is needed here, beyond multiplier '1', so that "
          "only a slide along +z enters the finish",
          "l.json:5:7: grid: the finish column must be walled in: '#' is needed here, beside multiplier '1', so that "
          "only a slide along +z enters the finish",
          "l.json:5:9: grid: the finish column must be walled in: '#' is needed here, beside multiplier '1', so that "
          "only a slide along +z enters the finish"}},
        {"no finish block",
         {"###", "#1#", "#.#", "#=#", "#P#", "###"},
         kDefaultKeys,
         {"l.json:2:3: grid: no finish block 'B'"}},
        {"block not beyond the line",
         {"###", "#1#", "#B#", "#.#", "#=#", "#P#", "###"},
         kDefaultKeys,
         {"l.json:5:7: grid: the finish block 'B' must stand directly beyond the finish line: the tile below it must be "
          "'='"}},
        {"multiplier digit missing",
         {"###", "#3#", "#1#", "#B#", "#=#", "#P#", "###"},
         kDefaultKeys,
         {"l.json:2:3: grid: multiplier '2' is missing (the multipliers run from '1' to '3')"}},
        {"multiplier digit repeated",
         {"###", "#1#", "#1#", "#B#", "#=#", "#P#", "###"},
         kDefaultKeys,
         {"l.json:5:7: grid: multiplier '1' appears twice (first at line 4, column 7)"}},
        {"multipliers not along +z",
         {"####", "#.2#", "#1.#", "#B.#", "#=.#", "#P.#", "####"},
         kDefaultKeys,
         {"l.json:4:8: grid: multiplier '2' must lie directly beyond multiplier '1' along +z (the tile above it)"}},
        {"first multiplier beside the block",
         {"####", "#2.#", "#.1#", "#B.#", "#=.#", "#P.#", "####"},
         kDefaultKeys,
         {"l.json:5:8: grid: multiplier '1' must lie directly beyond the finish block 'B' along +z (the tile above it)"}},
        {"no multipliers",
         {"###", "#.#", "#B#", "#=#", "#P#", "###"},
         kDefaultKeys,
         {"l.json:2:3: grid: no multiplier tiles '1' to '9' beyond the finish block"}},
        {"open side leaks a slide",
         {"###", "#1#", "#B#", "#=#", "#P.", "###"},
         kDefaultKeys,
         {"l.json:7:8: grid: a slide towards +x leaves the grid here without meeting a wall '#'"}},
        {"gap inside the grid leaks a slide",
         {"#####", "#1###", "#B###", "#=###", "#P .#", "#####"},
         kDefaultKeys,
         {"l.json:7:7: grid: a slide towards +x leaves the grid here without meeting a wall '#'",
          "l.json:7:9: grid: a slide towards -x leaves the grid here without meeting a wall '#'"}},
        {"finish walled off",
         {"#####", "#1###", "#B###", "#=###", "###P#", "#####"},
         kDefaultKeys,
         {"l.json:7:9: grid: the finish cannot be reached: no series of swipes from 'P' slides along +z through the "
          "finish line into 'B'"}},
        {"missing player key", kCorridor, {R"("food": [])", R"("enemies": [])"}, {"l.json:1:1: player: is missing"}},
        {"health of the wrong type",
         kCorridor,
         {R"("player": { "health": "five" })", R"("food": [])", R"("enemies": [])"},
         {"l.json:11:15: player.health: expected a whole number"}},
        {"player without hit points",
         kCorridor,
         {R"("player": 0)", R"("food": [])", R"("enemies": [])"},
         {"l.json:11:3: player: the player's health must be at least 1"}},
        {"block without hit points",
         kCorridor,
         {R"("player": 5)", R"("food": [])", R"("enemies": [])", R"("block": 0)"},
         {"l.json:14:3: block: the block's health must be at least 1"}},
        {"negative food",
         {"###", "#1#", "#B#", "#=#", "#f#", "#P#", "###"},
         {R"("player": 5)", R"("food": [-2])", R"("enemies": [])"},
         {"l.json:12:12: food[0]: hit points must not be negative"}},
        {"player past the hit-point ceiling",
         kCorridor,
         {R"("player": 1000000001)", R"("food": [])", R"("enemies": [])"},
         {"l.json:11:3: player: the player's health must be at most 1000000000"}},
        {"block past the hit-point ceiling",
         kCorridor,
         {R"("player": 5)", R"("food": [])", R"("enemies": [])", R"("block": { "health": 1000000001 })"},
         {"l.json:14:3: block: the block's health must be at most 1000000000"}},
        {"food and enemy past the hit-point ceiling",
         {"###", "#1#", "#B#", "#=#", "#f#", "#e#", "#P#", "###"},
         {R"("player": 5)", R"("food": [1000000001])", R"("enemies": [2000000000])"},
         {"l.json:13:12: food[0]: hit points must be at most 1000000000",
          "l.json:14:15: enemies[0]: hit points must be at most 1000000000"}},
        {"misspelt optional key",
         kCorridor,
         {R"("player": 5)", R"("food": [])", R"("enemies": [])", R"("showTutorail": true)"},
         {"l.json:14:3: showTutorail: unknown key"}},
        {"duplicate key",
         kCorridor,
         {R"("player": 5)", R"("food": [])", R"("enemies": [])", R"("food": [])"},
         {"l.json:14:3: food: duplicate key (only one is allowed)"}},
        {"duplicate key written with an escape",
         kCorridor,
         {R"("player": 5)", R"("food": [])", R"("enemies": [])", R"("pl\u0061yer": 5)"},
         {"l.json:14:3: player: duplicate key (only one is allowed)"}},
        {"number beyond double",
         kCorridor,
         {R"("player": 1e309)", R"("food": [])", R"("enemies": [])"},
         {"l.json:11:13: player: 1e309 is beyond the range of numbers (about -1.8e308 to 1.8e308)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No rules are passed here, so the cases hold for the default LevelRules; the demand that
        // comes from maxMult has a test of its own.
        EXPECT_EQ(ErrorsOf(LevelText(c.grid, c.keys)), c.expected);
    }
}

TEST(LevelParser, TheConfigurationsTopMultiplierNeedsItsTile) {
    // maxMult 5 can award x5: three tiles are too few, whichever way the level is loaded.
    kelvane::hypercasual::CoreConfig core;
    core.maxMult = 5.5f;
    // The rules carry the configuration's demand into the parser: with maxMult 5.5 the highest
    // whole multiplier is 5, so the digits in the grid must run up to '5'.
    const LevelRules rules = LevelRules::From(core);
    const std::string three = LevelText({"###", "#3#", "#2#", "#1#", "#B#", "#=#", "#P#", "###"});
    std::vector<DataError> errors;
    EXPECT_FALSE(TryParseLevelText(three, "l.json", errors, rules));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(),
              "l.json:4:7: grid: 3 multiplier tiles, but maxMult 5.5 can award multiplier 5: the tiles "
              "must run to '5'");
    // The same rules accept a level whose tiles do reach '5'. This goes through the call that
    // throws, so both ways of loading are held to the rules.
    EXPECT_NO_THROW(ParseLevelText(LevelText({"###", "#5#", "#4#", "#3#", "#2#", "#1#", "#B#", "#=#", "#P#", "###"}),
                                   "l.json", rules));
}

TEST(LevelParser, AGridPastTheCellCeilingIsRefusedBeforeItIsRead) {
    struct Case {
        std::size_t rows, width;
        const char* expected;
    };
    // The limit applies to the padded rectangle, not to the characters written. The first case is
    // a single row of 1000 among 1000 rows of one character, about 2000 characters, yet it counts
    // as 1000 x 1001 = 1001000 cells; the second counts 3 x 400000 = 1200000. Rows and width are
    // each modest enough in one of the cases that a limit on a single side would not do.
    const Case cases[] = {
        {1001, 1000,
         "l.json:2:3: grid: is 1000 x 1001 cells: a grid may have at most 1000000 (the longest row times the rows)"},
        {3, 400000,
         "l.json:2:3: grid: is 400000 x 3 cells: a grid may have at most 1000000 (the longest row times the rows)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> grid(c.rows, "#");
        grid[1] = std::string(c.width, '#');
        // The grid has no player, finish or multipliers either. Expecting the size error alone
        // shows that the checks of the tiles are not run once the size is refused.
        EXPECT_EQ(ErrorsOf(LevelText(grid)), std::vector<std::string>{c.expected});
    }
}

TEST(LevelParser, SyntaxErrorNamesItsLineAndColumn) {
    auto errors = ErrorsOf("{\n  \"grid\": [\"###\",]\n}\n");
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix. The rest of the message is left open; the position is that of the ']' after the
    // stray comma.
    EXPECT_EQ(errors[0].rfind("l.json:2:18: syntax error", 0), 0u) << errors[0];
}

TEST(LevelParser, AByteOrderMarkLeavesTheLinesAsTheyAre) {
    const std::string text = LevelText({"###", "#1#", "#B#", "#=#", "#P.", "###"});
    EXPECT_EQ(ErrorsOf("\xEF\xBB\xBF" + text), ErrorsOf(text));
    // Without this line the comparison above would also hold for two empty lists. The level is
    // open at its right side, which gives exactly one error.
    EXPECT_EQ(ErrorsOf(text).size(), 1u);
}

TEST(LevelParser, UnreadableFileIsRefused) {
    try {
        // The first argument is the path to open and the second the name used in messages, so the
        // text of the exception must show the second and not the path on disk.
        ParseLevelFile(Fixtures() + "/levels/does_not_exist.json", "levels/none.json");
        FAIL() << "expected a refusal";
    } catch (const DataLoadError& e) {
        EXPECT_EQ(std::string(e.what()), "levels/none.json: cannot be read");
    }
}

TEST(LevelParser, TinyLevelGivesTilesEntitiesAndPositions) {
    LevelData level = ParseLevelFile(Fixtures() + "/levels/tiny.json", "tiny.json");

    EXPECT_EQ(level.width, 5);
    EXPECT_EQ(level.height, 9);
    EXPECT_EQ(level.grid.back(), "#### ");  // a short row is padded with "no tile"
    EXPECT_EQ(level.At({4, 0}), ' ');
    EXPECT_EQ(level.playerHealth, 7);
    EXPECT_EQ(level.blockHealth, 1);  // defaults
    EXPECT_FALSE(level.showTutorial);

    // Rows count from the bottom; hit points follow reading order (top row first, left to right).
    EXPECT_EQ(level.player, (GridPos{1, 2}));
    ASSERT_EQ(level.foods.size(), 2u);
    // Row 3 lies above row 2, so the food at {1, 3} comes first in reading order and takes the
    // first entry of the list, although its row number is the higher one.
    EXPECT_EQ(level.foods[0].pos, (GridPos{1, 3}));
    EXPECT_EQ(level.foods[0].health, 3);
    EXPECT_EQ(level.foods[1].pos, (GridPos{3, 2}));
    EXPECT_EQ(level.foods[1].health, 4);
    ASSERT_EQ(level.enemies.size(), 2u);
    EXPECT_EQ(level.enemies[0].pos, (GridPos{2, 3}));
    EXPECT_EQ(level.enemies[0].health, 5);
    EXPECT_EQ(level.enemies[1].pos, (GridPos{1, 1}));
    EXPECT_EQ(level.enemies[1].health, 6);
    EXPECT_EQ(level.block.pos, (GridPos{2, 5}));
    EXPECT_EQ(level.finishLine, (std::vector<GridPos>{{2, 4}}));
    EXPECT_EQ(level.multipliers, (std::vector<GridPos>{{2, 6}, {2, 7}}));  // x1 nearest the block

    // Every cell but the spaces is a tile; only '#' is a block tile.
    EXPECT_EQ(level.tiles.size(), 44u);
    EXPECT_TRUE(level.tiles.front().isBlock);
    EXPECT_EQ(level.tiles.front().pos, (GridPos{0, 8}));
    auto floors = std::count_if(level.tiles.begin(), level.tiles.end(), [](const LevelTile& t) { return !t.isBlock; });
    // The grid is 5 x 9 = 45 cells, and the single space added to the short bottom row leaves 44
    // tiles: 12 floor tiles and 32 blocks. Tiles are listed from the top row, hence the first at
    // {0, 8}.
    EXPECT_EQ(floors, 12);

    glm::vec3 block = TileCentre(level.block.pos, 2.0f);
    // Column and row are multiplied by the tile size to give x and z, with y at 0: {2, 5} at size
    // 2 is (4, 0, 10). Going up the grid is therefore going along +z.
    EXPECT_EQ(block, glm::vec3(4.0f, 0.0f, 10.0f));
    EXPECT_EQ(TileCentre(level.player, 1.0f), glm::vec3(1.0f, 0.0f, 2.0f));
}

TEST(LevelParser, OptionalKeysAndBareHealthAreRead) {
    // Health may be written as a bare number or as an object with a health key; the player uses
    // the first form here and the block the second.
    LevelData level = ParseLevelText(LevelText(kCorridor, {R"("player": 9)", R"("food": [])", R"("enemies": [])",
                                                           R"("block": { "health": 4 })", R"("showTutorial": true)"}),
                                     "l.json");
    EXPECT_EQ(level.playerHealth, 9);
    EXPECT_EQ(level.blockHealth, 4);
    // The block's health is held twice, in blockHealth and in the block entity, and the two must
    // agree.
    EXPECT_EQ(level.block.health, 4);
    EXPECT_TRUE(level.showTutorial);
}

TEST(LevelReachability, FoodAndEnemiesArePassableOnlyWallsStopASlide) {
    // Up to the wall, left into the food pocket, then up through the enemy and the line.
    const std::vector<std::string> keys = {R"("player": 5)", R"("food": [2])", R"("enemies": [3])"};
    LevelData level =
        ParseLevelText(LevelText({"####", "#1##", "#B##", "#=##", "#e##", "#f.#", "##P#", "####"}, keys), "l.json");
    // The player starts at {2, 1}, slides up to {2, 2}, then left over the floor into the food
    // tile {1, 2}, where the wall stops it. From there the slide up crosses the enemy at {1, 3}
    // and the line at {1, 4} into the block at {1, 5}. If food or enemies stopped a slide, the
    // enemy below the line would break this route.
    Reachability reach = AnalyseReachability(level);
    EXPECT_TRUE(reach.finishReached);
    EXPECT_EQ(reach.stops.front(), level.player);
    EXPECT_NE(std::find(reach.stops.begin(), reach.stops.end(), GridPos{1, 2}), reach.stops.end());

    // Sliding across the finish column does not count: nothing stops the player under the line.
    EXPECT_EQ(ErrorsOf(LevelText({"#####", "##1##", "##B##", "##=##", "#...#", "#P###", "#####"})),
              (std::vector<std::string>{"l.json:8:7: grid: the finish cannot be reached: no series of swipes from 'P' "
                                        "slides along +z through the finish line into 'B'"}));
}

namespace {

// The search as it reads: every slide walked tile by tile from every resting tile.
Reachability WalkedReachability(const LevelData& level) {
    // A breadth-first search in which queue is also the record of tiles already found: entries are
    // never removed, and next moves along them until no new resting tile turns up.
    Reachability result;
    // Rows count upwards, so the tile under the block has the block's row minus 1.
    const GridPos line{level.block.pos.column, level.block.pos.row - 1};
    std::vector<GridPos> queue{level.player};
    for (std::size_t next = 0; next < queue.size(); ++next) {
        // This must be a copy: the push_back further down may reallocate the vector, and a
        // reference into it would then dangle.
        const GridPos from = queue[next];
        result.stops.push_back(from);
        // The order of directions decides the order in which stops are found. The comparison with
        // AnalyseReachability covers that order, so both have to try the directions alike.
        for (SlideDirection direction : kSlideDirections) {
            GridPos at = from;
            bool falls = false;
            // The walk looks at the next tile before moving, so at stays on the last tile before a
            // wall. Random grids have no border of walls, so the loop relies on level.At giving
            // '#' or ' ' outside the grid; other characters there would keep it running.
            for (char c; (c = level.At(Step(at, direction))) != '#';) {
                if (c == ' ') {
                    falls = true;
                    break;
                }
                at = Step(at, direction);
                // The line counts only when a +z slide steps onto it. Crossing it sideways, or
                // setting off from it after coming to rest there, leaves finishReached as it was.
                // A slide that crosses it and falls off later still counts.
                if (direction == SlideDirection::PlusZ && at == line && level.At(line) == '=')
                    result.finishReached = true;
            }
            // A slide over a gap has no resting tile and adds nothing. One blocked at once ends on
            // from, which is already in the queue, so it adds nothing either.
            if (!falls && std::find(queue.begin(), queue.end(), at) == queue.end()) queue.push_back(at);
        }
    }
    return result;
}

}  // namespace

TEST(LevelReachability, AgreesWithSlidesWalkedTileByTileOnRandomGrids) {
    // The seed is fixed and the standard defines the output of mt19937, so taking plain remainders
    // gives the same grids on each run and a failing round can be repeated.
    std::mt19937 rng(17);
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int reached = 0;
    for (int round = 0; round < 1000; ++round) {
        LevelData level;
        // Widths run from 2 to 10 and heights from 3 to 11. The height needs at least 3 so that
        // below(level.height - 2) further down is never asked for a remainder by zero.
        level.width = 2 + below(9);
        level.height = 3 + below(9);
        for (int r = 0; r < level.height; ++r) {
            std::string row;
            for (int c = 0; c < level.width; ++c) {
                const int roll = below(20);
                // Of 20 rolls, 6 give a wall, 1 a gap and 13 floor. The few gaps make some slides
                // fall out of the grid, which a parsed level would be refused for.
                row += roll < 6 ? '#' : roll == 6 ? ' ' : '.';
            }
            level.grid.push_back(row);
        }
        auto set = [&](GridPos p, char c) {
            // Rows are stored from the top but numbered from the bottom: with height 5, row 0 is
            // the string at index 4.
            level.grid[static_cast<std::size_t>(level.height - 1 - p.row)][static_cast<std::size_t>(p.column)] = c;
        };
        // The block's row lies between 1 and height - 2, which leaves room for the line below it
        // and at least one row above. Braces evaluate their parts from left to right, so the
        // column is drawn before the row, and the sequence does not depend on the compiler.
        level.block.pos = {below(level.width), 1 + below(level.height - 2)};
        set(level.block.pos, 'B');
        set({level.block.pos.column, level.block.pos.row - 1}, '=');
        // The player may replace a wall or a gap, but not the block or the line, since the finish
        // would then be missing from the grid. The smallest grid has six cells, so a free one
        // always exists.
        do level.player = {below(level.width), below(level.height)};
        while (level.At(level.player) == 'B' || level.At(level.player) == '=');
        set(level.player, 'P');

        const Reachability fast = AnalyseReachability(level), walked = WalkedReachability(level);
        SCOPED_TRACE(::testing::PrintToString(level.grid));
        EXPECT_EQ(fast.finishReached, walked.finishReached);
        // The vectors are compared element by element, so the same tiles found in another order
        // would fail as well.
        EXPECT_EQ(fast.stops, walked.stops);
        reached += walked.finishReached ? 1 : 0;
    }
    EXPECT_GT(reached, 50);  // the finish is reached often enough for the comparison to mean something
}
