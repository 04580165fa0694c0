// A level in play: slides, walls, food, fights, death and the finish, on small fixture levels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gameplay/infos/TileInfo.h"
#include "platform/Log.h"
#include "platform/scene3d/ParticleSystem.h"
#include "platform/tween/Tween.h"
#include "support/GameplayWorld.h"
#include "support/ScopedLogGate.h"

using namespace kelvane::hypercasual;
using kelvane::hypercasual::test_support::GameplayWorld;

namespace {

// Run directions in world space. Grid rows grow along +z, so up leads from the player's row
// towards the finish.
const glm::vec3 kUp{0, 0, 1}, kLeft{-1, 0, 0}, kDown{0, 0, -1};

// The turn level (player at column 3, row 1; wall above row 5) with `what` standing at column 3,
// row 3, holding `hp`, and the player holding `playerHp`.
std::string TurnLevel(char what, int hp, int playerHp) {
    // The dot at index 3 is column 3, the shaft the player slides through. A dot passed as what
    // leaves the cell empty.
    std::string row3 = "###.#";
    row3[3] = what;
    // The hit points go into the list that matches the letter and the other list stays empty. With
    // a dot both are empty and hp is not used.
    const std::string food = what == 'f' ? std::to_string(hp) : "";
    const std::string enemies = what == 'e' ? std::to_string(hp) : "";
    // The first raw string ends right after an opening quote and the next one starts with the
    // closing quote, so row3 lands inside a JSON string. Of the 14 rows the bottom one is row 0,
    // which puts the player in row 1, what in row 3 and the open corridor in row 5.
    return R"({"grid": ["#####","#5###","#4###","#3###","#2###","#1###","#B###","#=###","#...#","###.#",")" + row3 +
           R"(","###.#","###P#","#####"], "player": {"health": )" + std::to_string(playerHp) + R"(}, "food": [)" + food +
           R"(], "enemies": [)" + enemies + "]}";
}

// The config is filled in before Start, and the tests' expected numbers rest on it: runs at speed
// 10, enemy pushes at 4 for half a second, finish pushes at 5, a loss reported after 1 second, and
// multipliers from 1 to 5. The log gate is declared before the world, so it is built first and
// destroyed last.
struct PlayTest : ::testing::Test {
    ScopedOpenLogGate logGate;  // the finish checks read the win line
    GameplayWorld world;
    void SetUp() override {
        auto& core = world.config.core;
        core.tileSize = 1;
        core.baseSpeed = 10;
        core.blockPushSpeed = 4;
        core.blockFinishPushSpeed = 5;
        core.playerBasePushEnemyDuration = 0.5f;
        core.playerDeathTimeout = 1.0f;
        core.maxHp = 100;
        core.minMult = 1;
        core.maxMult = 5;
        core.camShakeScaleLimit = 1.2f;
        world.Start();
    }
    // The comparison with zero is exact, which works because a stop sets the direction to zero
    // outright. Swipe sets the direction at once, so a RunUntil on this right after an accepted
    // swipe does not return before the run has begun.
    bool Standing() { return IsZeroVec(world.Player()->MoveDirection.Value()); }
    static bool IsZeroVec(const glm::vec3& v) { return v == glm::vec3(0.0f); }
};

TEST_F(PlayTest, SlideStopsOnTheTileBeforeTheWall) {
    // Root shifted so the player starts at z 0 and the wall stands at z 5.
    world.LoadFixture("levels/gameplay/turn.json", {0, 0, -1});
    PlayerInfo* player = world.Player();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->IsRegistered());
    EXPECT_FLOAT_EQ(world.PlayerPosition().z, 0.0f);
    const float height = world.PlayerPosition().y;

    // Subscribed before the swipe, so the list holds the whole run. One entry at the end means the
    // wall was announced once, not frame after frame.
    std::vector<glm::vec3> runs;
    auto sub = player->GoToWall.Subscribe([&](const glm::vec3& d) { runs.push_back(d); });
    world.Swipe(kUp);
    EXPECT_EQ(player->MoveDirection.Value(), kUp);
    EXPECT_EQ(player->StopDirection.Value(), kUp);
    ASSERT_TRUE(world.RunUntil([&] { return Standing(); }, 3.0f));

    // The wall is at z 5 and the tile before it at z 4. EXPECT_FLOAT_EQ allows a few units in the
    // last place, so the player has to end on the tile centre and not wherever the last step of
    // the slide left off.
    EXPECT_FLOAT_EQ(world.PlayerPosition().z, 4.0f);
    EXPECT_FLOAT_EQ(world.PlayerPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(world.PlayerPosition().y, height);
    EXPECT_EQ(player->Direction.Value(), glm::vec3(0.0f));
    EXPECT_EQ(player->StopDirection.Value(), glm::vec3(0.0f));
    EXPECT_EQ(runs, std::vector<glm::vec3>{kUp});
    EXPECT_EQ(world.StandIns().vibrationIds, std::vector<int>{1});

    // It stays there, and the next run starts from the new tile.
    world.RunFor(0.5f);
    EXPECT_FLOAT_EQ(world.PlayerPosition().z, 4.0f);
    // From column 3 the corridor leads left to column 1, where the next wall ends the run. A stop
    // that left some stale direction behind would show up here.
    world.Swipe(kLeft);
    ASSERT_TRUE(world.RunUntil([&] { return Standing(); }, 3.0f));
    EXPECT_FLOAT_EQ(world.PlayerPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(world.PlayerPosition().z, 4.0f);
}

TEST_F(PlayTest, SwipesDuringARunAreDroppedAndTheBodyTurns) {
    world.LoadFixture("levels/gameplay/turn.json");
    PlayerInfo* player = world.Player();
    platform::Transform* body = player->ViewInfo->body.Get();
    ASSERT_NE(body, nullptr);

    world.Swipe(kUp);
    // At speed 10 this covers about 1 of the 4 units to the wall, so the second swipe arrives well
    // inside the run.
    world.RunFor(0.1f);
    world.Swipe(kLeft);  // mid-run: ignored
    EXPECT_EQ(player->MoveDirection.Value(), kUp);
    ASSERT_TRUE(world.RunUntil([&] { return Standing(); }, 3.0f));
    EXPECT_FLOAT_EQ(world.PlayerPosition().x, 3.0f);

    // Yaw: -x turns the body to -90 degrees, -z to -180 (forward follows the run direction).
    world.Swipe(kLeft);
    // Turning +z by the body's rotation gives the way it faces. Comparing vectors avoids the
    // angle's ambiguity, since -180 and 180 degrees are the same heading.
    const glm::vec3 forwardLeft = body->rotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forwardLeft.x, -1.0f, 1e-5f);
    EXPECT_NEAR(forwardLeft.z, 0.0f, 1e-5f);
    ASSERT_TRUE(world.RunUntil([&] { return Standing(); }, 3.0f));
    world.Swipe(kDown);
    const glm::vec3 forwardDown = body->rotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forwardDown.x, 0.0f, 1e-5f);
    EXPECT_NEAR(forwardDown.z, -1.0f, 1e-5f);
}

TEST_F(PlayTest, AWallHitShakesTheCameraOnlyWhenTheCharacterIsFatEnough) {
    // The limit in the fixture is 1.2, so the first value lies exactly on it and must shake the
    // camera, while 1.1 must not. The limit is inclusive.
    for (float fat : {1.2f, 1.1f}) {
        SCOPED_TRACE(fat);
        world.LoadFixture("levels/gameplay/turn.json");
        platform::Transform* camera = world.Camera().MainCamera.Value()->transform();
        // Set after the load, because the level just loaded brings its own player. The camera's
        // transform is likewise fetched anew in each pass.
        world.Player()->FatScale.Set(glm::vec3(fat));
        world.Swipe(kUp);
        ASSERT_TRUE(world.RunUntil([&] { return Standing(); }, 3.0f));
        EXPECT_EQ(platform::tween::IsTweening(camera), fat >= 1.2f);
        world.RunFor(0.2f);
    }
}

TEST_F(PlayTest, TheDeathEffectFacesThePushDirection) {
    std::vector<platform::GameObject*> spawned;
    // Subscribed before the load, so the count of one below also shows that loading the level
    // spawns nothing from the pool.
    auto sub = world.Pool()->onSpawned().Subscribe([&](platform::GameObject* const& o) { spawned.push_back(o); });
    world.LoadText(TurnLevel('.', 0, 30));
    EnemyInfo* block = world.Info<EnemyInfo>("FinishBlock");
    // The direction must be in place before the hit points reach 0, because the effect is spawned
    // by that change itself, with no frame run in between.
    block->TargetDir.Set(kLeft);
    block->CurrentHp.Set(0);
    ASSERT_EQ(spawned.size(), 1u);
    const glm::vec3 forward = spawned[0]->transform()->rotation() * glm::vec3(0, 0, 1);
    // Checking x is enough: the rotated vector has length 1, so x = -1 leaves nothing for y and z.
    EXPECT_NEAR(forward.x, -1.0f, 1e-5f);
    EXPECT_EQ(spawned[0]->transform()->position(), block->transform()->position() + glm::vec3(0, 1, 1));
    EXPECT_TRUE(spawned[0]->GetComponent<platform::ParticleSystem>()->isPlaying());
}

TEST_F(PlayTest, FoodIsEatenInPassingWithoutSlowingDown) {
    world.LoadText(TurnLevel('f', 7, 3));
    PlayerInfo* player = world.Player();
    FoodInfo* food = world.Info<FoodInfo>("Food 0");
    ASSERT_NE(food, nullptr);
    ASSERT_TRUE(food->IsRegistered());
    int variantsShown = 0;
    for (auto& v : food->foods) variantsShown += v->activeSelf() ? 1 : 0;
    EXPECT_EQ(variantsShown, 1);

    // The meal must arrive as one change, 3 + 7 = 10. Any counting up through values in between
    // would add entries to this list.
    std::vector<int> hpSeen;
    auto sub = player->CurrentHP.SubscribeChanges([&](const int& hp) { hpSeen.push_back(hp); });
    world.Swipe(kUp);
    ASSERT_TRUE(world.RunUntil([&] { return player->CurrentHP.Value() != 3; }, 2.0f));
    EXPECT_EQ(hpSeen, std::vector<int>{10});
    EXPECT_FALSE(food->gameObject()->activeSelf());
    EXPECT_FALSE(food->collider->enabled());
    EXPECT_EQ(player->currentSpeed, 10);
    EXPECT_EQ(player->MoveDirection.Value(), kUp);
    ASSERT_TRUE(world.RunUntil([&] { return Standing(); }, 3.0f));
    // The food was in row 3. Ending in row 5 shows that the same run carried on past it up to the
    // wall.
    EXPECT_FLOAT_EQ(world.PlayerPosition().z, 5.0f);
}

// Meals and fights at the hit-point ceiling: the player's hit points stop there, in a fight too.
TEST_F(PlayTest, HitPointsStopAtTheCeilingHoweverMuchThePlayerEats) {
    // A second meal without the ceiling would make 3,000,000,000, more than a 32-bit int can hold.
    constexpr int kCeiling = 1'000'000'000;
    struct Case {
        const char* name;
        std::string column;  // what stands on the player's way up, top first
        std::string food, enemies;
        int endHp;
    };
    // In the second case the nearest row holds the enemy: 1,000,000,000 - 1, then meals back up to
    // the ceiling. In the third the food comes first and changes nothing, so the fight leaves
    // 1,000,000,000 - 999,999,999 = 1. An uncapped meal would leave 1,000,000,001 there.
    const Case cases[] = {
        {"two meals", "ff", "1000000000, 1000000000", "", kCeiling},
        {"meals behind a beaten enemy", "ffe", "1000000000, 1000000000", "1", kCeiling},
        {"an enemy after meals past the ceiling", "ef", "1000000000", "999999999", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string rows = R"("#####","#5###","#4###","#3###","#2###","#1###","#B###","#=###","#...#","###.#")";
        // Builds one row such as ,"###f#" for each letter. Rows are written from the top, so the
        // last letter of the column is the one the player meets first.
        for (char what : c.column) rows += R"(,"###)" + std::string(1, what) + R"(#")";
        world.LoadText(R"({"grid": [)" + rows +
                       R"(,"###.#","###.#","###P#","#####"], "player": {"health": 1000000000}, "food": [)" + c.food +
                       R"(], "enemies": [)" + c.enemies + "]}");
        PlayerInfo* player = world.Player();
        ASSERT_NE(player, nullptr);
        world.Swipe(kUp);
        // A fixed time is used so that the end state is read after everything has settled. The
        // longest run is 7 tiles: about 2 during the half-second push at speed 4 and 5 at speed
        // 10, roughly 1 second in all.
        world.RunFor(2.5f);  // the slide, every fight and meal played out
        EXPECT_EQ(player->CurrentHP.Value(), c.endHp);
        EXPECT_TRUE(Standing());
    }
}

// Both sides lose the smaller of the two starting values: 30 against 12 ends at 18 and 0. The
// player dies whenever its own end value is 0, a draw included.
struct FightCase {
    int player, enemy;
    int playerEnd, enemyEnd;
    bool playerDies;
};

class FightTest : public PlayTest, public ::testing::WithParamInterface<FightCase> {};

TEST_P(FightTest, CountersRunDownOverThePush) {
    const FightCase c = GetParam();
    world.LoadText(TurnLevel('e', c.enemy, c.player));
    PlayerInfo* player = world.Player();
    EnemyInfo* enemy = world.Info<EnemyInfo>("Enemy 0");
    ASSERT_NE(enemy, nullptr);

    std::vector<int> playerHp, enemyHp;
    auto s1 = player->CurrentHP.SubscribeChanges([&](const int& v) { playerHp.push_back(v); });
    auto s2 = enemy->CurrentHp.SubscribeChanges([&](const int& v) { enemyHp.push_back(v); });
    int dies = 0, wins = 0;
    auto s3 = player->Die.Subscribe([&] { ++dies; });
    auto s4 = player->Win.Subscribe([&] { ++wins; });

    world.Swipe(kUp);
    // The push starts when the look-ahead engages the enemy, so the time below is counted from
    // that moment and not from the swipe.
    ASSERT_TRUE(world.RunUntil([&] { return enemy->Pushing.Value(); }, 2.0f));
    EXPECT_EQ(player->currentSpeed, 4);
    EXPECT_EQ(enemy->TargetDir.Value(), kUp);
    EXPECT_EQ(player->CurEnemy.Value(), enemy);

    // Slightly longer than the push of 0.5 seconds, so that the last step of the countdown has
    // landed.
    world.RunFor(0.55f);
    EXPECT_EQ(player->CurrentHP.Value(), c.playerEnd);
    EXPECT_EQ(enemy->CurrentHp.Value(), c.enemyEnd);
    // The labels counted down through intermediate values, never overshooting.
    ASSERT_FALSE(playerHp.empty());
    // A jump straight to the end values would record at most one change per side, 2 in total. More
    // than 4 shows a real countdown.
    EXPECT_GT(playerHp.size() + enemyHp.size(), 4u);
    for (std::size_t i = 1; i < playerHp.size(); ++i) EXPECT_LE(playerHp[i], playerHp[i - 1]);
    EXPECT_EQ(playerHp.back(), c.playerEnd);
    EXPECT_EQ(wins, 0);

    if (c.playerDies) {
        EXPECT_EQ(dies, 1);
        EXPECT_FALSE(player->collider->enabled());
        EXPECT_EQ(player->MoveDirection.Value(), glm::vec3(0.0f));
        const float z = world.PlayerPosition().z;
        world.Swipe(kLeft);  // a dead player runs no more
        world.RunFor(0.3f);
        EXPECT_FLOAT_EQ(world.PlayerPosition().z, z);
        // About 0.35 seconds have passed since the death, less than the timeout of 1 second, so no
        // result may be reported yet. The further 0.8 seconds bring it to about 1.15, past the
        // timeout, and one loss is expected.
        EXPECT_TRUE(world.StandIns().completions.empty());
        world.RunFor(0.8f);
        EXPECT_EQ(world.StandIns().completions, std::vector<bool>{false});
    } else {
        EXPECT_EQ(dies, 0);
        // After the push the run goes on at normal speed in the same direction, up to the wall.
        EXPECT_EQ(player->currentSpeed, 10);
        EXPECT_FALSE(enemy->Pushing.Value());
        ASSERT_TRUE(world.RunUntil([&] { return Standing(); }, 3.0f));
        EXPECT_FLOAT_EQ(world.PlayerPosition().z, 5.0f);
        EXPECT_TRUE(world.StandIns().completions.empty());
    }
    // Separate from the branch above because a draw gets here too: the enemy must vanish even
    // though the player died with it.
    if (c.enemyEnd == 0) {
        EXPECT_FALSE(enemy->collider->enabled());
        // The beaten enemy is shrunk to a hundredth of its size while its object is still active,
        // and is switched off later.
        EXPECT_NEAR(enemy->transform()->localScale().x, 0.01f, 1e-4f);
        world.RunFor(3.0f);  // the death effect has played out
        EXPECT_FALSE(enemy->gameObject()->activeSelf());
    } else {
        EXPECT_TRUE(enemy->gameObject()->activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(Encounters, FightTest,
                         ::testing::Values(FightCase{30, 12, 18, 0, false},  // the player wins
                                           FightCase{12, 30, 0, 18, true},   // the enemy wins
                                           FightCase{20, 20, 0, 0, true}));  // a draw kills both

TEST_F(PlayTest, AWallBehindAPushedEnemyStillStopsThePlayer) {
    // The enemy stands right before the wall: pushing it, the player must stop at the wall.
    std::string level = TurnLevel('.', 0, 30);
    // Both searched texts are in the level because TurnLevel was given a dot. The lengths 7 and 13
    // count the quotes and brackets. If TurnLevel's wording changes, find returns npos and replace
    // throws std::out_of_range.
    level.replace(level.find("\"#...#\""), 7, "\"#..e#\"");
    level.replace(level.find("\"enemies\": []"), 13, "\"enemies\": [12]");
    world.LoadText(level);
    world.Swipe(kUp);
    ASSERT_TRUE(world.RunUntil([&] { return Standing(); }, 3.0f));
    // Row 5 is the enemy's own starting tile, directly below the wall in row 6.
    EXPECT_FLOAT_EQ(world.PlayerPosition().z, 5.0f);
}

TEST_F(PlayTest, AnEnemyAuthoredWithNoHitPointsDiesAtRegistration) {
    world.LoadText(TurnLevel('e', 0, 10));
    EnemyInfo* enemy = world.Info<EnemyInfo>("Enemy 0");
    // Checked right after loading, before any swipe: with 0 hit points the enemy dies without a
    // fight, and its collider and label are already off.
    EXPECT_FALSE(enemy->collider->enabled());
    EXPECT_FALSE(enemy->viewInfo->HPText()->enabled());
    world.RunFor(3.0f);
    EXPECT_FALSE(enemy->gameObject()->activeSelf());
    // The path is clear now.
    world.Swipe(kUp);
    ASSERT_TRUE(world.RunUntil([&] { return Standing(); }, 3.0f));
    EXPECT_FLOAT_EQ(world.PlayerPosition().z, 5.0f);
}

// The hit points the player brings to the block and the multiplier they must earn.
struct FinishCase {
    int playerHp;
    int multiplier;
};

class FinishTest : public PlayTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishTest, HitPointsPickTheMultiplierAndThePlayerEndsOnItsTile) {
    const FinishCase c = GetParam();
    // The fixture is parsed and its health overwritten before the build, so all cases share one
    // tree and differ in hit points alone.
    LevelData data = ParseLevelFile(test_support::FixturesDir() / "levels/gameplay/finish.json", "finish.json");
    data.playerHealth = c.playerHp;
    LevelInfo* level = world.Load(data);
    PlayerInfo* player = world.Player();
    EnemyInfo* block = world.Info<EnemyInfo>("FinishBlock");
    ASSERT_NE(block, nullptr);

    // The -1 cannot equal any case's hit points, so a contact that is never announced fails the
    // check.
    int wins = 0, winLogs = 0, blockHpAtContact = -1;
    // Reads the block at the instant of contact. By then it must already have taken over the
    // player's hit points, so that both can run down to 0 together.
    auto s0 = player->StopByEnemy.Subscribe([&](EnemyInfo* const& e) { blockHpAtContact = e->CurrentHp.Value(); });
    auto s1 = player->Win.Subscribe([&] { ++wins; });
    auto s2 = platform::Debug::LogMessageReceived().Subscribe(
        [&](const std::string& message, const std::string&, const platform::LogType&) {
            winLogs += message == "Win SDeath";
        });

    world.Swipe(kUp);
    // The waits follow the order of play: the line is crossed first, then the block is engaged.
    // The multiplier is already settled at that contact, before the push has played out.
    ASSERT_TRUE(world.RunUntil([&] { return level->TriggerFinishLine.Value(); }, 2.0f));
    ASSERT_TRUE(world.RunUntil([&] { return block->Pushing.Value(); }, 2.0f));
    EXPECT_EQ(level->ScoreMultiplier(), c.multiplier);
    EXPECT_EQ(blockHpAtContact, c.playerHp);
    EXPECT_EQ(player->currentSpeed, 5);
    // The push lasts longer with more hit points, so the time limit below is built from it instead
    // of being a constant.
    const float pushTime = player->FinishPushTime();
    EXPECT_GT(pushTime, 0.0f);

    ASSERT_TRUE(world.RunUntil([&] { return !world.StandIns().completions.empty(); }, pushTime + 3.0f));
    EXPECT_EQ(world.StandIns().completions, std::vector<bool>{true});
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(winLogs, 1);
    // Both sides reach 0 as in a drawn fight, yet past the line this counts as a win: the result
    // is true and the player's collider stays on.
    EXPECT_EQ(player->CurrentHP.Value(), 0);
    EXPECT_EQ(block->CurrentHp.Value(), 0);
    EXPECT_FALSE(player->ViewInfo->CanvasTrans()->gameObject()->activeSelf());
    EXPECT_TRUE(player->collider->enabled());
    // Centred on the tile of the multiplier won (rows 4.. hold the multipliers 1..5).
    const float wonZ = level->scoreMultTrans[static_cast<std::size_t>(c.multiplier - 1)]->position().z;
    EXPECT_NEAR(world.PlayerPosition().z, wonZ, 1e-4f);
    EXPECT_TRUE(world.movement->isArrived);
}

// The expected values fit a linear map of 0 to 100 hit points onto 1 to 5, clamped and made whole:
// 50 gives 3, 60 gives 3.4 and so 3, 250 is clamped to 5, and 1 gives 1.04 and so 1.
INSTANTIATE_TEST_SUITE_P(Multipliers, FinishTest,
                         ::testing::Values(FinishCase{50, 3}, FinishCase{60, 3}, FinishCase{250, 5}, FinishCase{1, 1}));

}  // namespace

namespace {
// Beaten by an enemy it pushes across the line, the player runs out before the block: the level
// still ends, as a win at the lowest multiplier, instead of waiting for a push that never comes.
TEST_F(PlayTest, RunningOutPastTheLineBeforeTheBlockStillEndsTheLevel) {
    // The enemy is in row 3, just before the line in row 4, with the block in row 5. Pushing at
    // speed 4 for half a second carries the player about 2 units, so its 10 hit points run out
    // past the line. Before the line, 10 against 12 would be a loss.
    world.LoadText(R"({"grid": ["###", "#3#", "#2#", "#1#", "#B#", "#=#", "#e#", "#.#", "#P#", "###"],
                      "player": {"health": 10}, "food": [], "enemies": [12]})");
    LevelInfo* level = world.Level();
    int wins = 0;
    auto s = world.Player()->Win.Subscribe([&] { ++wins; });
    world.Swipe(kUp);
    ASSERT_TRUE(world.RunUntil([&] { return !world.StandIns().completions.empty(); }, 5.0f));
    EXPECT_EQ(world.StandIns().completions, std::vector<bool>{true});
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(level->ScoreMultiplier(), 1);
}
// A level copy replaced while its end is still pending (the designer's reload) never ends the copy
// that follows: a loss waiting out its death timeout, or a won finish push.
TEST_F(PlayTest, APendingLevelEndGoesWithItsLevelCopy) {
    const struct {
        const char* name;
        std::string level;
    } cases[] = {
        {"loss", TurnLevel('e', 20, 10)},  // beaten by the enemy above the start
        {"win", R"({"grid": ["###", "#5#", "#4#", "#3#", "#2#", "#1#", "#B#", "#=#", "#.#", "#P#", "###"],
                   "player": {"health": 60}, "food": [], "enemies": []})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The world and its record are shared by both passes, so results of an earlier pass must
        // not count here.
        world.StandIns().completions.clear();
        world.LoadText(c.level);
        world.Swipe(kUp);
        // Stops at the moment the hit points are gone, when the outcome is decided but not yet
        // reported. Replacing the level later than that would miss the pending end.
        ASSERT_TRUE(world.RunUntil([&] { return world.Player()->CurrentHP.Value() <= 0; }, 5.0f));
        world.LoadText(TurnLevel('f', 5, 10));  // the new copy just stands there
        // Well past the death timeout of 1 second. Nobody swipes in the new copy, so any result
        // recorded in this time could come from the old one alone.
        world.RunFor(4.0f);
        EXPECT_TRUE(world.StandIns().completions.empty());
    }
}

}  // namespace
