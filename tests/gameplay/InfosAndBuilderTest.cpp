// The infos' enable steps and the level tree the builder makes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "gameplay/infos/ColorSchemeInfos.h"
#include "gameplay/infos/TileInfo.h"
#include "gameplay/infos/TileScoreMultiplier.h"
#include "platform/Log.h"
#include "platform/physics/LayerMask.h"
#include "support/GameplayWorld.h"

using namespace kelvane::hypercasual;
using kelvane::hypercasual::test_support::GameplayWorld;
using platform::GameObject;

namespace {

// Runs the action and returns the warnings logged meanwhile, in the order they came. The handler
// writes into a local vector by reference, so the subscription is held in a local too and must not
// outlive this call. Whatever is to be checked, including the closing of a construction scope, has
// to happen inside the action.
std::vector<std::string> Warnings(const std::function<void()>& action) {
    std::vector<std::string> seen;
    auto sub = platform::Debug::LogMessageReceived().Subscribe(
        [&](const std::string& m, const std::string&, const platform::LogType& t) {
            // Other log types are dropped, so an information line logged during set-up does not
            // upset the exact comparison with the expected list.
            if (t == platform::LogType::Warning) seen.push_back(m);
        });
    action();
    return seen;
}

// GoogleTest builds a new fixture object for each test, so config values changed in one test do
// not carry over to the next.
struct InfosTest : ::testing::Test {
    GameplayWorld world;
};

// Equal x and z scales, as in (2, 1, 2), give a tile size of 1 with no warning. With (1, 1, 2) the
// size reads 0 and one warning names the value 2, yet the tile still registers and finds its floor
// collider.
TEST_F(InfosTest, TileSizeIsValidatedFromTheFloorScale) {
    struct Case {
        glm::vec3 scale;
        float tileSize;
        std::vector<std::string> warnings;
    };
    for (const Case& c : {Case{{2, 1, 2}, 1.0f, {}}, Case{{1, 1, 2}, 0.0f, {"Validate TileSize = 2"}}}) {
        TileInfo* tile = nullptr;
        auto warnings = Warnings([&] {
            // Floor is assigned after AddComponent, so the scope has to stay open until then. It
            // closes at the end of the lambda, still inside Warnings, which lets a warning raised
            // at that moment be recorded.
            platform::ConstructionScope scope;
            auto* object = GameObject::Create("Tile");
            auto* floor = GameObject::Create("Floor", object->transform());
            floor->transform()->SetLocalScale(c.scale);
            floor->AddComponent<platform::BoxCollider>();
            tile = object->AddComponent<TileInfo>();
            tile->Floor = floor;
        });
        EXPECT_TRUE(tile->IsRegistered());
        EXPECT_EQ(tile->TileSize(), c.tileSize);
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_NE(tile->FloorColl(), nullptr);
    }
}

TEST_F(InfosTest, FoodShowsOneVariantAndNeedsOne) {
    std::set<int> chosen;
    // One round cannot show that the choice varies. If the three variants are equally likely,
    // thirty rounds all agree with a probability of (1/3)^29, so a chance failure is negligible.
    for (int round = 0; round < 30; ++round) {
        FoodInfo* food = nullptr;
        {
            platform::ConstructionScope scope;
            auto* object = GameObject::Create("Food");
            food = object->AddComponent<FoodInfo>();
            for (int i = 0; i < 3; ++i)
                food->foods.emplace_back(GameObject::Create("v" + std::to_string(i), object->transform()));
            food->health = 4;
        }
        // The comma puts both updates under the one if below: shown keeps the index of the last
        // active variant and count tells whether it was the sole one. With none active, shown
        // stays -1 and the count check fails.
        int shown = -1, count = 0;
        for (int i = 0; i < 3; ++i)
            if (food->foods[static_cast<std::size_t>(i)]->activeSelf()) shown = i, ++count;
        EXPECT_EQ(count, 1);
        EXPECT_EQ(food->CurrentHP.Value(), 4);
        chosen.insert(shown);
    }
    EXPECT_GT(chosen.size(), 1u);  // the choice changes from play to play

    // Added with an empty variant list and no construction scope, this food has nothing to show
    // and must refuse to register.
    auto* bare = GameObject::Create("Bare food")->AddComponent<FoodInfo>();
    EXPECT_FALSE(bare->IsRegistered());
}

TEST_F(InfosTest, MultiplierLabelsUseTheShortestNumberForm) {
    // Whole values carry no decimal point and 1.5 keeps its one digit. A conversion with fixed
    // decimals, such as std::to_string with its 3.000000, would break these labels.
    EXPECT_EQ(TileScoreMultiplier::LabelFor(3.0f), "x3");
    EXPECT_EQ(TileScoreMultiplier::LabelFor(2.0f), "x2");
    EXPECT_EQ(TileScoreMultiplier::LabelFor(1.5f), "x1.5");
}

TEST_F(InfosTest, PlayerWaitsForItsContractsBeforeTakingItsValues) {
    PlayerInfo* player = nullptr;
    GameObject* object = nullptr;
    {
        platform::ConstructionScope scope;
        object = GameObject::Create("Player");
        player = object->AddComponent<PlayerInfo>();
        player->health = 9;
    }
    // The frame gives the player a chance to register too early. Its authored health of 9 must not
    // have reached CurrentHP, which still reads 0.
    world.Frame();
    EXPECT_FALSE(player->IsRegistered());  // no CData or CConfig yet
    EXPECT_EQ(player->CurrentHP.Value(), 0);
    // Has to be set before Start, because the player copies the base speed when it registers and
    // the check below expects 13.
    world.config.core.baseSpeed = 13;
    world.Start();
    EXPECT_TRUE(player->IsRegistered());
    EXPECT_EQ(player->CurrentHP.Value(), 9);
    EXPECT_EQ(player->currentSpeed, 13);
    // This player was made by hand and not by loading a level, so the test removes it itself while
    // the world still exists.
    GameObject::DestroyImmediate(object);
}

// Built without a scheme (-1), every handle takes the one the colour scheme system draws for the
// level as the level registers.
TEST_F(InfosTest, ColourHandlesTakeTheLevelsSchemeAsItRegisters) {
    world.Start();
    world.LoadFixture("levels/gameplay/finish.json");
    const int scheme = world.Game().LastColorSchemeIndex.Value();
    // Rules out an index still at -1, which handles left at -1 would match without any scheme
    // having been drawn.
    EXPECT_GE(scheme, 0);
    std::vector<ColorSchemeHandleInfo*> handles;
    world.Level()->gameObject()->GetComponentsInChildren(handles);
    // With no handles the loop below would check nothing and the test would pass.
    ASSERT_FALSE(handles.empty());
    for (auto* h : handles) {
        EXPECT_EQ(h->CurrentSchemeIndex.Value(), scheme);
        EXPECT_NE(h->Renderer(), nullptr);
    }
}

// The tree of a small level: layers, parents, infos, multiplier order and positions.
TEST_F(InfosTest, BuilderMakesTheLevelTree) {
    // Set before Start and the build. A cell's position is its column and row times 2, with x from
    // the column and z from the row.
    world.config.core.tileSize = 2;
    world.Start();
    // The strings run from the top row down, so the last one is row 0. Of the nine rows, P is in
    // row 1, e in 2, f in 3, = in 4, B in 5 and the multipliers 1 and 2 in rows 6 and 7.
    LevelInfo* level = world.LoadText(R"({"grid": ["###", "#2#", "#1#", "#B#", "#=#", "#f#", "#e#", "#P#", "###"],
        "player": {"health": 7}, "food": [3], "enemies": [5], "block": {"health": 4}, "showTutorial": true})");
    ASSERT_TRUE(level->IsRegistered());
    EXPECT_TRUE(level->showTutorial);
    const int wall = platform::LayerMask::NameToLayer("wall");

    // Tiles: 27 cells; walls active on '#', floors on the others; TileInfo on the wall's parent.
    std::vector<TileInfo*> tiles;
    level->gameObject()->GetComponentsInChildren(tiles);
    EXPECT_EQ(tiles.size(), 27u);
    for (TileInfo* t : tiles) {
        EXPECT_TRUE(t->IsRegistered());
        EXPECT_EQ(t->Wall->layer(), wall);
        EXPECT_EQ(t->Wall->parent(), t->gameObject());
        EXPECT_EQ(t->Wall->activeSelf(), t->IsBlock);
        EXPECT_EQ(t->Floor->activeSelf(), !t->IsBlock);
        EXPECT_EQ(t->WallColl(), t->Wall->GetComponent<platform::Collider>());
        // The grid step of 2 does not show here: the tile's own measure stays 1.
        EXPECT_EQ(t->TileSize(), 1.0f);
    }
    // Column 1 of row 0 is a wall at (2, 0, 0); the player's tile (1, 1) lies at (2, 0, 2).
    auto* corner = world.Info<TileInfo>("Tile 1,0");
    ASSERT_NE(corner, nullptr);
    EXPECT_TRUE(corner->IsBlock);
    EXPECT_EQ(corner->transform()->position(), glm::vec3(2, 0, 0));
    EXPECT_EQ(world.PlayerPosition(), glm::vec3(2, 0, 2));

    // Multipliers nearest first, labelled, with their lights off.
    ASSERT_EQ(level->scoreMultTrans.size(), 2u);
    // Multiplier 1 is in row 6, so index 0 expects z = 2 * (0 + 6) = 12, and index 1 expects 14
    // from row 7.
    for (std::size_t i = 0; i < 2; ++i) {
        platform::Transform* t = level->scoreMultTrans[i].Get();
        EXPECT_EQ(t->position(), glm::vec3(2, 0, 2.0f * static_cast<float>(i + 6)));
        auto* info = t->gameObject()->GetComponent<TileInfo>();
        ASSERT_NE(info->FX_lights.Get(), nullptr);
        EXPECT_FALSE(info->FX_lights->activeSelf());
        auto* label = t->gameObject()->GetComponentInChildren<TileScoreMultiplier>();
        EXPECT_EQ(label->_hpText->text(), "x" + std::to_string(i + 1));
    }

    // Entities carry their infos and view infos on the object whose collider is hit.
    struct Entity {
        // The expected hit points come from three places in the level text: the enemies list (5),
        // the block's health (4) and the food list (3).
        std::string name, layer;
        int hp;
    };
    for (const Entity& e :
         {Entity{"Enemy 0", "enemy", 5}, Entity{"FinishBlock", "enemy", 4}, Entity{"Food 0", "neutral", 3}}) {
        SCOPED_TRACE(e.name);
        GameObject* o = world.Find(e.name);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->layer(), platform::LayerMask::NameToLayer(e.layer));
        EXPECT_NE(o->GetComponent<platform::Collider>(), nullptr);
        // The finish block takes this branch as well, since it carries an EnemyInfo and shares the
        // enemy layer. The else branch is left for food.
        if (auto* enemy = o->GetComponent<EnemyInfo>()) {
            EXPECT_EQ(enemy->CurrentHp.Value(), e.hp);
            // Info and view info must point at each other, so the link is checked from the view's
            // side too.
            EXPECT_EQ(enemy->viewInfo->EnemyInfo(), enemy);
            EXPECT_NE(enemy->viewInfo->Renderer(), nullptr);
            EXPECT_EQ(enemy->collider.Get(), o->GetComponent<platform::Collider>());
        } else {
            auto* food = o->GetComponent<FoodInfo>();
            ASSERT_NE(food, nullptr);
            EXPECT_EQ(food->CurrentHP.Value(), e.hp);
            EXPECT_EQ(food->viewInfo->FoodInfo(), food);
            EXPECT_NE(food->viewInfo->HPText(), nullptr);
        }
    }
    // The block is in row 5, so z is 5 * 2 = 10. The finish line below it, in row 4, gives 8.
    EXPECT_EQ(world.Find("FinishBlock")->transform()->position(), glm::vec3(2, 0, 10));
    GameObject* line = world.Find("FinishLine");
    EXPECT_EQ(line->layer(), platform::LayerMask::NameToLayer("finishLine"));
    EXPECT_TRUE(line->GetComponent<platform::Collider>()->isTrigger());
    EXPECT_EQ(line->transform()->position(), glm::vec3(2, 0, 8));

    PlayerInfo* player = world.Player();
    PlayerViewInfo* view = player->ViewInfo.Get();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->PlayerInfo(), player);
    EXPECT_EQ(player->CurrentHP.Value(), 7);
    EXPECT_EQ(view->HPText()->text(), "7");
    EXPECT_GE(view->SkinnedMeshRenderer()->blendShapeCount(), 2);
    EXPECT_NE(view->Animator(), nullptr);
    EXPECT_NE(view->CanvasTrans(), nullptr);
    EXPECT_NE(player->collider.Get(), nullptr);
}

}  // namespace
