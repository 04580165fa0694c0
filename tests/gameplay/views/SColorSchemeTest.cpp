/*
 * Checks that announcing a level picks a colour scheme and gives each registered handle the
 * material for its kind. Setting CurrentLevel on the game contract starts the work, and
 * LastColorSchemeIndex carries the choice from one level to the next: -1 asks for a new draw,
 * another value is reused. Handles keep their authored material until a level is announced after
 * they were made.
 */
#include <gtest/gtest.h>

#include "ViewsFixture.h"
#include "gameplay/systems/views/SColorScheme.h"
#include "platform/Random.h"

#include <set>

using namespace viewstest;

namespace {

struct SColorSchemeTest : ViewsFixture {
    SColorScheme* system = nullptr;

    void SetUp() override {
        // Two schemes whose material names differ by prefix, so a name shows both the scheme and
        // the slot. Walls take the Block material.
        color->schemes = {{"A_Start", "A_Finish", "A_Floor", "A_Block"}, {"B_Start", "B_Finish", "B_Floor", "B_Block"}};
        PublishContracts();
        system = MakeSystem<SColorScheme>();
    }

    // The scope lasts until the return, so the kind is assigned while it is still open.
    ColorSchemeHandleInfo* MakeHandle(EColorObj type) {
        platform::ConstructionScope scope;
        auto* object = platform::GameObject::Create("Tile");
        object->AddComponent<platform::MeshRenderer>("box", platform::Material::Create("Authored"));
        auto* handle = object->AddComponent<ColorSchemeHandleInfo>();
        handle->_objType = type;
        return handle;
    }
    static std::string MaterialOf(ColorSchemeHandleInfo* handle) { return handle->Renderer()->sharedMaterial()->name(); }
    // A fresh level copy, announced the way game flow does.
    LevelInfo* LoadLevel() {
        LevelInfo* level = MakeLevel();
        game->CurrentLevel.Set(level);
        return level;
    }
};

TEST_F(SColorSchemeTest, EveryHandleTakesTheMaterialOfItsKindFromTheChosenScheme) {
    // A preset index is used as it is, which makes the outcome certain: index 1 selects the B
    // materials.
    game->LastColorSchemeIndex.Set(1);
    auto* floor = MakeHandle(EColorObj::Floor);
    auto* wall = MakeHandle(EColorObj::Wall);
    auto* start = MakeHandle(EColorObj::Start);
    auto* finish = MakeHandle(EColorObj::Finish);
    EXPECT_EQ(MaterialOf(floor), "Authored");  // nothing before a scheme is chosen

    LevelInfo* level = LoadLevel();
    EXPECT_EQ(MaterialOf(floor), "B_Floor");
    EXPECT_EQ(MaterialOf(wall), "B_Block");
    EXPECT_EQ(MaterialOf(start), "B_Start");
    EXPECT_EQ(MaterialOf(finish), "B_Finish");
    EXPECT_EQ(level->CurrentColorScheme.Value(), &config->Color()->schemes[1]);
    EXPECT_EQ(system->SchemeIndex(), 1);
    // Tiles of a kind share one material.
    auto* otherFloor = MakeHandle(EColorObj::Floor);
    LoadLevel();
    EXPECT_EQ(floor->Renderer()->sharedMaterial(), otherFloor->Renderer()->sharedMaterial());
}

TEST_F(SColorSchemeTest, ANewLevelDrawsASchemeAndAReplayKeepsIt) {
    // A fixed seed makes the draws repeat from run to run.
    platform::Random::InitState(7);
    LoadLevel();
    const int drawn = game->LastColorSchemeIndex.Value();
    ASSERT_GE(drawn, 0);
    ASSERT_LT(drawn, 2);

    auto* handle = MakeHandle(EColorObj::Wall);  // a later handle waits for the next scheme
    EXPECT_EQ(handle->CurrentSchemeIndex.Value(), -1);
    LoadLevel();  // replay: LastColorSchemeIndex kept
    EXPECT_EQ(game->LastColorSchemeIndex.Value(), drawn);
    EXPECT_EQ(MaterialOf(handle), drawn == 0 ? "A_Block" : "B_Block");

    // Each new level draws anew; over a few draws both schemes come up.
    std::set<int> draws;
    for (int i = 0; i < 20; ++i) {
        // Without the reset the kept index would be reused and the set would hold one value.
        game->LastColorSchemeIndex.Set(-1);
        LoadLevel();
        draws.insert(game->LastColorSchemeIndex.Value());
    }
    EXPECT_EQ(draws, (std::set<int>{0, 1}));
}

TEST_F(SColorSchemeTest, WithoutSchemesNothingIsAppliedAndNoIndexIsKept) {
    // The list is emptied after the system was created, which works because the schemes are read
    // when a level is applied.
    color->schemes.clear();
    auto* handle = MakeHandle(EColorObj::Floor);
    LevelInfo* level = LoadLevel();  // logged, not thrown at game flow
    EXPECT_TRUE(Logged("No colour schemes"));
    EXPECT_EQ(game->LastColorSchemeIndex.Value(), -1);
    EXPECT_EQ(level->CurrentColorScheme.Value(), nullptr);
    EXPECT_EQ(MaterialOf(handle), "Authored");
    // The same failure reaches a direct caller as an exception, whereas through the CurrentLevel
    // signal it ends up in the log.
    EXPECT_THROW(system->ApplyScheme(level), platform::OutOfRangeError);
}

TEST_F(SColorSchemeTest, AnUnknownKindOrSchemeIndexIsOutOfRange) {
    auto* handle = MakeHandle(static_cast<EColorObj>(4));
    EXPECT_THROW(system->ApplyColorByType(handle, 0), platform::OutOfRangeError);
    // With two schemes the valid indices are 0 and 1, so 2 is the first one past the end.
    EXPECT_THROW(system->ApplyColorByType(MakeHandle(EColorObj::Floor), 2), platform::OutOfRangeError);
    // An index that is not -1 is not drawn again, even when it fits no scheme, so it has to fail.
    game->LastColorSchemeIndex.Set(5);  // stale index from other data
    EXPECT_THROW(system->ApplyScheme(MakeLevel()), platform::OutOfRangeError);
}

}  // namespace
