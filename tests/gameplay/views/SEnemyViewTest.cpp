/*
 * Checks how enemies get their look: a material chosen by hit points from a list of bands, and a
 * label showing the current hit points. The system handles each enemy as it is made, so the bands
 * must be set before MakeEnemy. Labels are emptied when the enemy or the system is deactivated.
 */
#include <gtest/gtest.h>

#include "ViewsFixture.h"
#include "gameplay/systems/views/SEnemyView.h"

using namespace viewstest;

namespace {

struct SEnemyViewTest : ViewsFixture {
    void SetUp() override { PublishContracts(); }
    static platform::Renderer* RendererOf(EnemyInfo* enemy) { return enemy->viewInfo->Renderer(); }
    static std::string LabelOf(EnemyInfo* enemy) { return enemy->viewInfo->HPText()->text(); }
};

TEST_F(SEnemyViewTest, AnEnemyTakesTheFirstBandHoldingItsHitPoints) {
    struct Case {
        std::vector<MinMaxMat> bands;
        int hp;
        std::string material;  // "" keeps the authored one
    };
    const Case cases[] = {
        {{{0, 9, "Band0"}, {10, 19, "Band1"}}, 15, "Band1"},
        {{{0, 9, "Band0"}, {5, 19, "Band1"}}, 7, "Band0"},    // overlapping: the first wins
        {{{0, 9, "Band0"}, {10, 19, "Band1"}}, 19, "Band1"},  // bounds are inclusive
        {{{0, 9, "Band0"}, {10, 19, "Band1"}}, 20, ""},       // in no band
        {{}, 5, ""},
    };
    auto* system = MakeSystem<SEnemyView>();
    for (const Case& c : cases) {
        // The bands change while the system is running, so they have to be read anew for each
        // enemy.
        color->NewCubeColors = c.bands;
        EnemyInfo* enemy = MakeEnemy(c.hp);
        // The suffix marks a renderer's own copy of a library material. An enemy in no band keeps
        // the shared authored one, without the suffix.
        const std::string expected = c.material.empty() ? "Authored" : c.material + " (Instance)";
        EXPECT_EQ(RendererOf(enemy)->sharedMaterial()->name(), expected) << c.hp;
        EXPECT_EQ(LabelOf(enemy), std::to_string(c.hp));
    }
    EXPECT_TRUE(system->IsInitialized());
}

TEST_F(SEnemyViewTest, EachEnemyGetsItsOwnCopyOfTheBandMaterial) {
    color->NewCubeColors = {{0, 99, "Band2"}};
    MakeSystem<SEnemyView>();
    EnemyInfo* a = MakeEnemy(3);
    EnemyInfo* b = MakeEnemy(4);
    const auto& library = config->Materials()->Get("Band2");
    EXPECT_NE(RendererOf(a)->sharedMaterial(), library);
    EXPECT_NE(RendererOf(a)->sharedMaterial(), RendererOf(b)->sharedMaterial());
    EXPECT_EQ(RendererOf(a)->sharedMaterial()->color(), library->color());

    // Recolouring one enemy must not reach the library material, or every enemy made later from
    // that band would start out white.
    RendererOf(a)->material()->SetColor(platform::Color::white());  // a fight's colour tween
    EXPECT_NE(library->color(), platform::Color::white());
}

TEST_F(SEnemyViewTest, TheLabelFollowsTheHitPointsUntilTheEnemyGoes) {
    auto* system = MakeSystem<SEnemyView>();
    EnemyInfo* enemy = MakeEnemy(12);
    enemy->CurrentHp.Set(4);
    EXPECT_EQ(LabelOf(enemy), "4");
    enemy->gameObject()->SetActive(false);
    EXPECT_EQ(LabelOf(enemy), "");

    EnemyInfo* other = MakeEnemy(8);
    // The second route to an empty label: here the enemy stays active and only the system goes.
    system->gameObject()->SetActive(false);
    EXPECT_EQ(LabelOf(other), "");
}

}  // namespace
