#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsTestSupport.h"
#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

using namespace platform;
using physics_test::MakeBox;

namespace {
constexpr glm::vec3 kForward(0, 0, 1);

struct RaycastTest : ::testing::Test {
    Engine engine;

    // Name of the object the ray hits first, or "" for none.
    static std::string FirstHit(const glm::vec3& origin, const glm::vec3& direction, float distance = Physics::kInfinity,
                                std::int32_t mask = LayerMask::kEverything,
                                QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide) {
        auto hit = Physics::Raycast(origin, direction, distance, mask, triggers);
        return hit ? hit->gameObject()->name() : "";
    }
};
}  // namespace

TEST_F(RaycastTest, ReportsTheClosestHitWithPointNormalAndDistance) {
    MakeBox("far", {0, 0, 9});
    MakeBox("near", {0, 0, 4});
    MakeBox("middle", {0, 0, 6});
    MakeBox("aside", {3, 0, 2});

    auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 2});  // direction need not be unit length
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject()->name(), "near");
    EXPECT_NEAR(hit->distance, 3.5f, 1e-5f);
    EXPECT_NEAR(glm::length(hit->point - glm::vec3(0, 0, 3.5f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(hit->normal - glm::vec3(0, 0, -1)), 0.0f, 1e-5f);
    EXPECT_EQ(hit->transform(), hit->gameObject()->transform());
    EXPECT_FALSE(hit->rigidbody);

    // Same closest hit whichever way the broadphase happens to list them.
    EXPECT_EQ(FirstHit({0, 0, 20}, -kForward), "far");

    auto all = Physics::RaycastAll({0, 0, 0}, kForward);
    std::vector<std::string> names;
    for (auto& h : all) names.push_back(h.gameObject()->name());
    EXPECT_EQ(names, (std::vector<std::string>{"near", "middle", "far"}));
}

TEST_F(RaycastTest, LayerMaskSelectsWhatTheRayCanFind) {
    MakeBox("food", {0, 0, 2}, LayerMask::kNeutral);
    MakeBox("enemy", {0, 0, 4}, LayerMask::kEnemy);
    MakeBox("wall", {0, 0, 6}, LayerMask::kWall);
    MakeBox("plate", {0, 0, 1}, LayerMask::kDefault, {1, 0.1f, 1});  // thin, but across the ray
    struct Case {
        std::int32_t mask;
        const char* expected;
    };
    const Case cases[] = {
        {LayerMask::kEverything, "plate"},
        {LayerMask::GetMask("wall", "enemy", "neutral", "finishLine"), "food"},
        {LayerMask::GetMask("wall", "enemy"), "enemy"},
        {LayerMask::GetMask("wall"), "wall"},
        {LayerMask::GetMask("finishLine"), ""},
        {0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstHit({0, 0, 0}, kForward, Physics::kInfinity, c.mask), c.expected) << c.expected;

    // The mask is checked against the object's current layer.
    auto* wall = Physics::Raycast({0, 0, 0}, kForward, 100, LayerMask::GetMask("wall"))->gameObject();
    wall->SetLayer(LayerMask::kFinishLine);
    EXPECT_EQ(FirstHit({0, 0, 0}, kForward, 100, LayerMask::GetMask("wall")), "");
    EXPECT_EQ(FirstHit({0, 0, 0}, kForward, 100, LayerMask::GetMask("finishLine")), "wall");
}

TEST_F(RaycastTest, MaxDistanceAndDegenerateRays) {
    MakeBox("wall", {0, 0, 5});
    struct Case {
        glm::vec3 direction;
        float distance;
        bool hits;
    };
    const Case cases[] = {
        {kForward, 4.5f, true},    // reaches the face exactly
        {kForward, 4.49f, false},  // stops short
        {-kForward, 100, false},   // points away
        {{0, 0, 0}, 100, false},   // no direction
        {kForward, -1, false},    {kForward, std::nanf(""), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Physics::Raycast({0, 0, 0}, c.direction, c.distance).has_value(), c.hits) << c.distance;
}

TEST_F(RaycastTest, RayOnASurfaceFindsItAndOneInsideDoesNot) {
    MakeBox("wall", {0, 0, 5});
    // The look-ahead casts from the front face of the player's tile: a wall touching that face
    // must be found even though the ray starts on its surface, despite rounding either way.
    for (float startZ : {4.5f, 4.5f - 5e-5f, 4.5f + 5e-5f}) {
        auto hit = Physics::Raycast({0, 0, startZ}, kForward, 0.2f);
        ASSERT_TRUE(hit) << startZ;
        EXPECT_NEAR(hit->distance, 4.5f - std::min(startZ, 4.5f), 1e-6f);
    }
    EXPECT_EQ(FirstHit({0, 0, 4.6f}, kForward, 0.2f), "");  // from inside
    EXPECT_EQ(FirstHit({0, 0, 5.0f}, -kForward), "");
    // A wall 0.1 beyond the front face, one 0.2 step of travel: found a step early.
    EXPECT_EQ(FirstHit({0, 0, 4.4f}, kForward, 0.2f), "wall");
    EXPECT_EQ(FirstHit({0, 0, 4.2f}, kForward, 0.2f), "");
}

TEST_F(RaycastTest, TriggersAreHitUnlessTheQueryIgnoresThem) {
    auto* line = MakeBox("finish", {0, 0, 3}, LayerMask::kFinishLine, {4, 1, 0.1f});
    line->SetIsTrigger(true);
    MakeBox("block", {0, 0, 6}, LayerMask::kEnemy);
    EXPECT_EQ(FirstHit({0, 0, 0}, kForward), "finish");
    EXPECT_EQ(FirstHit({0, 0, 0}, kForward, 100, LayerMask::kEverything, QueryTriggerInteraction::Ignore), "block");
    line->SetIsTrigger(false);
    EXPECT_EQ(FirstHit({0, 0, 0}, kForward, 100, LayerMask::kEverything, QueryTriggerInteraction::Ignore), "finish");
}

TEST_F(RaycastTest, SwitchedOffCollidersAreNotHit) {
    auto* parent = GameObject::Create("enemies");
    auto* enemy = MakeBox("enemy", {0, 0, 3}, LayerMask::kEnemy, glm::vec3(1), parent->transform());
    MakeBox("wall", {0, 0, 8}, LayerMask::kWall);

    enemy->SetEnabled(false);
    EXPECT_EQ(FirstHit({0, 0, 0}, kForward), "wall");
    enemy->SetEnabled(true);
    EXPECT_EQ(FirstHit({0, 0, 0}, kForward), "enemy");

    enemy->gameObject()->SetActive(false);
    EXPECT_EQ(FirstHit({0, 0, 0}, kForward), "wall");
    enemy->gameObject()->SetActive(true);

    parent->SetActive(false);
    EXPECT_EQ(FirstHit({0, 0, 0}, kForward), "wall");
    EXPECT_EQ(enemy->bounds().size, glm::vec3(0.0f));
    parent->SetActive(true);
    EXPECT_EQ(FirstHit({0, 0, 0}, kForward), "enemy");
}

TEST_F(RaycastTest, ColliderFollowsItsObjectAndAncestors) {
    auto* level = GameObject::Create("level");
    auto* tile = GameObject::Create("tile", level->transform());
    auto* wall = MakeBox("wall", {0, 0, 0}, LayerMask::kWall, glm::vec3(1), tile->transform());
    wall->SetCenter({0, 0.5f, 0});
    EXPECT_EQ(FirstHit({0, 0.5f, -5}, kForward), "wall");  // builds the Bullet object once

    level->transform()->SetPosition({10, 0, 0});
    EXPECT_EQ(FirstHit({0, 0.5f, -5}, kForward), "");
    auto hit = Physics::Raycast({10, 0.5f, -5}, kForward);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-5f);

    // Lossy scale: the parent doubles along z, the box now spans z -1..1.
    level->transform()->SetLocalScale({1, 1, 2});
    hit = Physics::Raycast({10, 0.5f, -5}, kForward);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.0f, 1e-5f);
    EXPECT_NEAR(wall->bounds().size.z, 2.0f, 1e-5f);

    // Rotation: a long thin box turned a quarter about y lies along z; its centre offset (+x)
    // turns to -z with it, so it spans z -3..1.
    level->transform()->SetLocalScale({1, 1, 1});
    wall->SetSize({4, 1, 0.5f});
    wall->SetCenter({1, 0.5f, 0});
    tile->transform()->SetLocalEulerAngles({0, 90, 0});
    hit = Physics::Raycast({10, 0.5f, -5}, kForward);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 2.0f, 1e-4f);
    hit = Physics::Raycast({0, 0.5f, 0}, {1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.75f, 1e-4f);
    EXPECT_NEAR(glm::length(hit->normal - glm::vec3(-1, 0, 0)), 0.0f, 1e-4f);
}

TEST_F(RaycastTest, DestroyedObjectsLeaveTheWorld) {
    auto* enemy = MakeBox("enemy", {0, 0, 3}, LayerMask::kEnemy);
    MakeBox("wall", {0, 0, 8}, LayerMask::kWall);
    auto& world = PhysicsWorld::Current();
    EXPECT_EQ(world.ColliderCount(), 2u);
    auto hit = Physics::Raycast({0, 0, 0}, kForward);
    ASSERT_TRUE(hit);

    GameObject::Destroy(enemy->gameObject());
    EXPECT_EQ(FirstHit({0, 0, 0}, kForward), "enemy");  // destruction waits for the end of the frame
    engine.Tick(0.02f);
    EXPECT_EQ(FirstHit({0, 0, 0}, kForward), "wall");
    EXPECT_EQ(world.ColliderCount(), 1u);
    EXPECT_FALSE(hit->collider);
    EXPECT_EQ(hit->gameObject(), nullptr);

    // Removing just the component works the same way.
    GameObject::Destroy(Physics::Raycast({0, 0, 0}, kForward)->collider.Get());
    engine.Tick(0.02f);
    EXPECT_EQ(FirstHit({0, 0, 0}, kForward), "");
    EXPECT_EQ(world.ColliderCount(), 0u);
}

TEST(PhysicsWorldTest, EachEngineStartsWithAnEmptyWorld) {
    {
        Engine first;
        MakeBox("wall", {0, 0, 3});
        EXPECT_TRUE(Physics::Raycast({0, 0, 0}, kForward));
    }
    Engine second;
    EXPECT_EQ(PhysicsWorld::Current().ColliderCount(), 0u);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, kForward));
}

TEST(PhysicsWorldTest, QueriesWithoutAnEngineAreRefused) {
    EXPECT_THROW(Physics::Raycast({0, 0, 0}, kForward), InvalidOperationError);
}

TEST_F(RaycastTest, LookAheadOnATileGridFindsTheBorderWalls) {
    // A 12 x 12 grid of tiles (floor and wall child each); only the border walls are active. Built
    // in bulk, so the broadphase tree is rebuilt before the first query.
    auto* level = GameObject::Create("level");
    for (int x = 0; x < 12; ++x)
        for (int z = 0; z < 12; ++z) {
            auto* tile = GameObject::Create("tile " + std::to_string(x) + "," + std::to_string(z), level->transform());
            tile->transform()->SetLocalPosition({float(x), 0, float(z)});
            MakeBox("floor", {float(x), -0.5f, float(z)}, LayerMask::kDefault, glm::vec3(1), tile->transform());
            auto* wall = MakeBox("wall", {float(x), 0.5f, float(z)}, LayerMask::kWall, glm::vec3(1), tile->transform());
            wall->gameObject()->SetActive(x == 0 || x == 11 || z == 0 || z == 11);
        }
    Physics::SyncTransforms();
    const std::int32_t mask = LayerMask::GetMask("wall", "enemy", "neutral", "finishLine");
    struct Case {
        glm::vec3 direction;
        std::string tile;
        float distance;
    };
    // From the centre of tile (4, 7), a ray at wall height from the tile's front face.
    const Case cases[] = {
        {{1, 0, 0}, "tile 11,7", 6.0f},
        {{-1, 0, 0}, "tile 0,7", 3.0f},
        {{0, 0, 1}, "tile 4,11", 3.0f},
        {{0, 0, -1}, "tile 4,0", 6.0f},
    };
    const glm::vec3 player(4, 0.5f, 7);
    for (const auto& c : cases) {
        auto hit = Physics::Raycast(player + glm::vec3(0, -0.45f, 0) + c.direction * 0.5f, c.direction,
                                    Physics::kInfinity, mask);
        ASSERT_TRUE(hit) << c.tile;
        EXPECT_EQ(hit->transform()->parent()->gameObject()->name(), c.tile);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.tile;
    }
}

TEST_F(RaycastTest, BoxesOfOneSizeShareAShapeYetResizeAlone) {
    auto* a = MakeBox("a", {0, 0, 5});
    MakeBox("b", {3, 0, 5});
    EXPECT_EQ(FirstHit({3, 0, 0}, kForward, 4.55f), "b");  // b's face at z = 4.5
    a->SetSize({1, 1, 3});                                 // a's face moves to z = 3.5
    EXPECT_EQ(FirstHit({0, 0, 0}, kForward, 3.55f), "a");
    EXPECT_EQ(FirstHit({3, 0, 0}, kForward, 4.45f), "");  // b keeps its own size
    EXPECT_EQ(FirstHit({3, 0, 0}, kForward, 4.55f), "b");
}

TEST_F(RaycastTest, ABigBatchEntersWithWhatChangedWhileItWaited) {
    // Enough colliders for the sorted batch: a row of walls, some moved or made triggers before any
    // query has brought the batch into the world.
    std::vector<BoxCollider*> row;
    for (int x = 0; x < 100; ++x) row.push_back(MakeBox("w" + std::to_string(x), {2.0f * x, 0, 5}, LayerMask::kWall));
    row[10]->transform()->SetPosition({20, 0, 9});
    row[20]->SetIsTrigger(true);
    GameObject::DestroyImmediate(row[30]->gameObject());
    struct Case {
        float x;
        QueryTriggerInteraction triggers;
        std::string hit;
        float distance;
    };
    const Case cases[] = {
        {0, QueryTriggerInteraction::Collide, "w0", 4.5f},
        {20, QueryTriggerInteraction::Collide, "w10", 8.5f},  // moved back
        {40, QueryTriggerInteraction::Collide, "w20", 4.5f},  // a trigger now
        {40, QueryTriggerInteraction::Ignore, "", 0},
        {60, QueryTriggerInteraction::Collide, "", 0},  // destroyed while waiting
        {198, QueryTriggerInteraction::Collide, "w99", 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        auto hit = Physics::Raycast({c.x, 0, 0}, kForward, 20, LayerMask::kEverything, c.triggers);
        EXPECT_EQ(hit ? hit->gameObject()->name() : "", c.hit);
        if (hit) {
            EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        }
    }
}
