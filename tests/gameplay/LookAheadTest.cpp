// The look-ahead: ray placement and length, engaging an enemy once, and the finish push time.
#include <gtest/gtest.h>

#include "gameplay/infos/TileInfo.h"
#include "gameplay/systems/GameplayMath.h"
#include "platform/physics/LayerMask.h"
#include "support/GameplayWorld.h"

using namespace kelvane::hypercasual;
using kelvane::hypercasual::test_support::GameplayWorld;

namespace {

struct LookAheadTest : ::testing::Test {
    GameplayWorld world;
    PlayerInfo* player = nullptr;

    void SetUp() override {
        world.config.core.tileSize = 1;
        world.config.core.maxHp = 100;
        world.config.core.blockFinishPushSpeed = 5;
        world.Start();
        world.LoadFixture("levels/gameplay/turn.json");
        player = world.Player();
        // Slide along +x from the origin, far from the level's own tiles.
        player->transform()->SetPosition({100.0f, 0.0f, 0.0f});
        player->MoveDirection.Set({1, 0, 0});
        player->currentSpeed = 10;
    }

    // A wall cube of the tile size whose near face lies `gap` beyond the player's front face, on a
    // parent carrying a TileInfo.
    TileInfo* WallAhead(float gap) {
        auto* tile = platform::GameObject::Create("Probe tile");
        tile->transform()->SetPosition({100.0f + 0.5f + gap + 0.5f, 0.0f, 0.0f});
        auto* wall = platform::GameObject::Create("Wall", tile->transform());
        wall->SetLayer(platform::LayerMask::NameToLayer("wall"));
        wall->AddComponent<platform::BoxCollider>();
        return tile->AddComponent<TileInfo>();
    }
};

TEST_F(LookAheadTest, TheRayCoversExactlyOneStepFromTheFrontFace) {
    // tileSize 1, speed 10, step 0.02 s: the ray starts 0.5 ahead and is 0.2 long.
    struct Case {
        float gap;
        bool found;
    };
    for (Case c : {Case{0.0f, true}, Case{0.1f, true}, Case{0.19f, true}, Case{0.21f, false}}) {
        SCOPED_TRACE(c.gap);
        TileInfo* tile = WallAhead(c.gap);
        player->MoveDirection.Set({1, 0, 0});  // a wall hit stands the player
        player->transform()->SetPosition({100.0f, 0.0f, 0.0f});
        TileInfo* seen = nullptr;
        auto sub = player->StopByWall.Subscribe([&](TileInfo* const& t) { seen = t; });
        world.rayCast->CastRay(player, 0.02f);
        EXPECT_EQ(seen, c.found ? tile : nullptr);
        platform::GameObject::DestroyImmediate(tile->gameObject());
    }
}

TEST_F(LookAheadTest, TheRayRunsBelowTheCentre) {
    // A wall whose box lies only above y = -0.4 is missed; the ray runs at y = -0.45.
    TileInfo* tile = WallAhead(0.1f);
    auto* wall = tile->gameObject()->Child(0)->GetComponent<platform::BoxCollider>();
    wall->SetCenter({0.0f, 0.3f, 0.0f});
    wall->SetSize({1.0f, 0.4f, 1.0f});
    int stops = 0;
    auto sub = player->StopByWall.Subscribe([&](TileInfo* const&) { ++stops; });
    world.rayCast->CastRay(player, 0.02f);
    EXPECT_EQ(stops, 0);
    wall->SetCenter({0.0f, -0.45f, 0.0f});
    wall->SetSize({1.0f, 0.02f, 1.0f});
    world.rayCast->CastRay(player, 0.02f);
    EXPECT_EQ(stops, 1);
}

TEST_F(LookAheadTest, AnEnemyIsEngagedOnlyOnce) {
    EnemyInfo* enemy = world.Info<EnemyInfo>("FinishBlock");
    enemy->transform()->SetPosition({101.05f, 0.0f, 0.0f});
    player->StopDirection.Set({1, 0, 0});
    int engaged = 0;
    auto sub = player->StopByEnemy.Subscribe([&](EnemyInfo* const& e) {
        EXPECT_EQ(e, enemy);
        ++engaged;
    });
    world.rayCast->CastRay(player, 0.02f);
    world.rayCast->CastRay(player, 0.02f);
    EXPECT_EQ(engaged, 1);
    EXPECT_TRUE(enemy->Pushing.Value());
    EXPECT_EQ(enemy->TargetDir.Value(), glm::vec3(1, 0, 0));
    EXPECT_EQ(player->CurEnemy.Value(), enemy);
    EXPECT_EQ(world.StandIns().vibrationIds, std::vector<int>{1});
}

TEST_F(LookAheadTest, FinishPushTimeFollowsTheHitPoints) {
    EnemyInfo* block = world.Info<EnemyInfo>("FinishBlock");
    const float zEnd = world.Level()->scoreMultTrans.back()->position().z;
    player->transform()->SetPosition({1.0f, 0.0f, zEnd - 20.0f});  // the farthest tile 20 units ahead

    // Off the finish nothing changes.
    player->SetFinishPushTime(7.0f);
    player->CurrentHP.Set(50);
    world.rayCast->GetPushTime(player, block);
    EXPECT_FLOAT_EQ(player->FinishPushTime(), 7.0f);
    EXPECT_EQ(block->CurrentHp.Value(), 1);

    world.Level()->TriggerFinishLine.Set(true);
    struct Case {
        int hp;
        float seconds;
    };
    for (Case c : {Case{50, 2.0f}, Case{150, 4.0f}, Case{0, 0.0f}}) {
        SCOPED_TRACE(c.hp);
        player->CurrentHP.Set(c.hp);
        world.rayCast->GetPushTime(player, block);
        EXPECT_FLOAT_EQ(player->FinishPushTime(), c.seconds);
        EXPECT_EQ(block->CurrentHp.Value(), c.hp);
    }
}

TEST(RemapTest, ClampsAndHandlesAnEmptyRange) {
    EXPECT_FLOAT_EQ(Remap(0, 100, 1, 5, 50), 3.0f);
    EXPECT_FLOAT_EQ(Remap(0, 100, 1, 5, 250), 5.0f);
    EXPECT_FLOAT_EQ(Remap(0, 100, 1, 5, -10), 1.0f);
    EXPECT_FLOAT_EQ(Remap(0, 0, 1, 5, 10), 1.0f);
    EXPECT_FLOAT_EQ(YawFor({0, 0, 1}), 0.0f);
    EXPECT_FLOAT_EQ(YawFor({1, 0, 0}), 90.0f);
    EXPECT_FLOAT_EQ(YawFor({-1, 0, 0}), -90.0f);
    EXPECT_FLOAT_EQ(YawFor({0, 0, -1}), -180.0f);
}

}  // namespace
