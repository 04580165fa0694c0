// The enemy's colour runs through the hit-point bands during a fight.
#include <gtest/gtest.h>

#include "platform/scene3d/Color.h"
#include "platform/tween/Tween.h"
#include "support/GameplayWorld.h"

using namespace kelvane::hypercasual;
using kelvane::hypercasual::test_support::GameplayWorld;

namespace {

const platform::Color kGrey = platform::Color::FromHex("#808080");
const platform::Color kGreen = platform::Color::FromHex("#00FF00");
const platform::Color kRed = platform::Color::FromHex("#FF0000");

// Health values for one fight: the gradient is to start at the band of enemy and end at the band
// of enemy minus player.
struct BandCase {
    int enemy, player;
    std::vector<platform::Color> colours;  // the gradient's keys, in order
};

class ColorBandsTest : public ::testing::TestWithParam<BandCase> {
protected:
    GameplayWorld world;
    void SetUp() override {
        // Each band of hit points names a material, and the materials give that name two colours:
        // the first feeds the gradient and the second the emission gradient.
        world.config.color.NewCubeColors = {{0, 9, "Grey"}, {10, 19, "Green"}, {20, 29, "Red"}};
        world.config.materials.materials = {
            {"Grey", {"#808080", "#101010"}}, {"Green", {"#00FF00", "#002000"}}, {"Red", {"#FF0000", "#200000"}}};
        world.Start();
        world.LoadFixture("levels/gameplay/turn.json");
    }
};

TEST_P(ColorBandsTest, GradientRunsFromTheCurrentBandToTheBandOfWhatIsLeft) {
    const BandCase c = GetParam();
    PlayerInfo* player = world.Player();
    EnemyInfo* enemy = world.Info<EnemyInfo>("FinishBlock");
    player->CurrentHP.Set(c.player);
    enemy->CurrentHp.Set(c.enemy);
    world.players->LerpEnemyColor(player, enemy);

    const auto& keys = enemy->viewInfo->gradient.colorKeys();
    ASSERT_EQ(keys.size(), c.colours.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keys[i].color, c.colours[i]);
        // Keys are spread evenly from 0 to 1, so three colours sit at 0, 0.5 and 1. The cases have
        // at least two colours, which keeps the divisor above zero.
        EXPECT_FLOAT_EQ(keys[i].time, static_cast<float>(i) / static_cast<float>(keys.size() - 1));
    }
    ASSERT_EQ(enemy->viewInfo->emissionGradient.colorKeys().size(), keys.size());
    EXPECT_EQ(enemy->viewInfo->emissionGradient.colorKeys().front().color, platform::Color::FromHex("#200000"));

    // The tween ends on the last band's colour.
    world.RunFor(world.Config().Core()->playerBasePushEnemyDuration + 0.1f);
    // The run lasts 0.1 longer than the push, so the tween has finished and the material holds the
    // last colour exactly.
    EXPECT_EQ(enemy->viewInfo->Renderer()->sharedMaterial()->color(), c.colours.back());
}

// The enemy starts at 25, in Red. Losing 12 leaves 13, in Green; losing 24 leaves 1, in Grey, with
// Green passed on the way. Losing 30 takes it below zero and still ends on the lowest band.
INSTANTIATE_TEST_SUITE_P(Bands, ColorBandsTest,
                         ::testing::Values(BandCase{25, 12, {kRed, kGreen}}, BandCase{25, 30, {kRed, kGreen, kGrey}},
                                           BandCase{25, 24, {kRed, kGreen, kGrey}}));

// This uses the parameterised fixture for its SetUp alone: GetParam must not be called in a
// TEST_F, which has no parameter.
TEST_F(ColorBandsTest, OneBandOrNoneLeavesTheColourAlone) {
    PlayerInfo* player = world.Player();
    EnemyInfo* enemy = world.Info<EnemyInfo>("FinishBlock");
    const platform::Color before = enemy->viewInfo->Renderer()->sharedMaterial()->color();
    // 15 - 2 = 13 stays within Green and 5 - 1 = 4 within Grey, so there is no second colour to
    // run to and the gradient stays empty.
    for (auto [e, p] : {std::pair{15, 2}, std::pair{5, 1}}) {
        player->CurrentHP.Set(p);
        enemy->CurrentHp.Set(e);
        world.players->LerpEnemyColor(player, enemy);
        EXPECT_TRUE(enemy->viewInfo->gradient.colorKeys().empty());
    }
    world.RunFor(0.6f);
    // The world has run on by now, so a tween started by mistake would have had time to change the
    // colour.
    EXPECT_EQ(enemy->viewInfo->Renderer()->sharedMaterial()->color(), before);
}

}  // namespace
