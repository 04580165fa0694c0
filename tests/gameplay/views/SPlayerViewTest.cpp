/*
 * Checks how the player's look follows play: body scale, fat blend shape, animator triggers, hit
 * point label, effects and the win sequence. Tests fire signals on the player or game contract and
 * then run frames, because targets are set at once while the tweens need time to reach them. The
 * expected numbers share one rule: scale is 1 plus hit points / 100, clamped below at 1, and the
 * shape weight is (scale - 1) * 100. The tests leave it to the sender to change CurrentHP, as the
 * view only works out the coming total.
 */
#include <gtest/gtest.h>
#include "gameplay/systems/GameplayMath.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/gtc/quaternion.hpp>

#include "ViewsFixture.h"
#include "gameplay/systems/views/SPlayerView.h"
#include "platform/Transform.h"

using namespace viewstest;

namespace {

struct SPlayerViewTest : ViewsFixture {
    SPlayerView* system = nullptr;

    void SetUp() override {
        PublishContracts();
        system = MakeSystem<SPlayerView>();
        ASSERT_TRUE(system->IsInitialized());
    }
};

TEST(SPlayerViewRemap, ClampsToTheOutputRangeAndHandlesAnEmptyInputRange) {
    struct Case {
        float imin, imax, omin, omax, v, expected;
    };
    const Case cases[] = {
        {0, 100, 1, 2, 50, 1.5f},   // inside
        {0, 100, 1, 2, -10, 1.0f},  // below: omin
        {0, 100, 1, 2, 250, 2.0f},  // above: omax
        {5, 5, 3, 9, 7, 3.0f},      // empty input range: omin
        {1, 2, 100, 0, 1.25f, 75},  // descending output
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(kelvane::hypercasual::Remap(c.imin, c.imax, c.omin, c.omax, c.v), c.expected) << c.v;
}

TEST_F(SPlayerViewTest, EatingGrowsTheBodyToTheScaleOfTheHitPointsAfterAFight) {
    // 30 + 20 = 50 hit points give a scale of 1.5. The target is stored at once, while the body
    // takes half a second to grow to it.
    auto player = MakePlayer(30);
    FoodInfo* food = MakeFood(20);
    player.info->StopByFood.Fire(food);

    EXPECT_EQ(player.info->FatScale.Value(), glm::vec3(1.5f));
    Run(0.25f);
    const float halfway = player.body->localScale().x;
    EXPECT_GT(halfway, 1.0f);
    EXPECT_LT(halfway, 1.5f);
    // The extra frame carries the run past the end of the tween, so rounding in the frame times
    // cannot leave it just short.
    Run(0.25f + kFrame);
    EXPECT_NEAR(player.body->localScale().x, 1.5f, 1e-5f);
    EXPECT_NEAR(player.body->localScale().z, 1.5f, 1e-5f);
}

TEST_F(SPlayerViewTest, LosingAFightShrinksTowardsTheSmallestScale) {
    auto player = MakePlayer(10);
    // The body starts out larger than the target, otherwise there would be no shrinking to see.
    player.body->SetLocalScale(glm::vec3(1.8f));
    player.info->StopByEnemy.Fire(MakeEnemy(25));
    EXPECT_EQ(player.info->FatScale.Value(), glm::vec3(1.0f));  // 10 - 25 < minHp
    Run(0.5f + kFrame);
    EXPECT_NEAR(player.body->localScale().y, 1.0f, 1e-5f);
}

TEST_F(SPlayerViewTest, FoodSwellsTheFatShapePastItsTargetAndSettlesBack) {
    auto player = MakePlayer(30);
    player.info->StopByFood.Fire(MakeFood(20));  // scale 1.5 -> weight 50, bounce 1.35 -> 67
    EXPECT_TRUE(Logged("SetBlendShapes Food___targ50___big1.35/67____mid/53____"));

    // The overshoot happens between the start and the end of the bounce, so the highest weight is
    // tracked frame by frame. The peak is 50 * 1.35 = 67.5, cut to 67, and after four frames it
    // has not been reached yet.
    float peak = 0.0f;
    for (int frame = 1; frame <= 15; ++frame) {  // 0.23 s and a little
        Frame();
        peak = std::max(peak, player.Weight());
        if (frame == 4) {
            EXPECT_LT(player.Weight(), 67.0f);
        }
    }
    EXPECT_NEAR(peak, 67.0f, 0.1f);
    EXPECT_NEAR(player.Weight(), 50.0f, 1e-4f);
    EXPECT_FALSE(system->ShapeBounceSeq().IsActive());
}

TEST_F(SPlayerViewTest, AFightTweensTheFatShapeStraightToItsTargetOverTheFight) {
    auto player = MakePlayer(80);
    player.info->StopByEnemy.Fire(MakeEnemy(30));  // 50 left: scale 1.5, weight 50
    // Halfway through the fight the weight is still under 50: there is no overshoot as there is
    // with food.
    Run(0.25f);
    EXPECT_LT(player.Weight(), 50.0f);
    Run(0.25f + kFrame);
    EXPECT_NEAR(player.Weight(), 50.0f, 1e-4f);
}

TEST_F(SPlayerViewTest, ASecondFoodSoonAfterTheFirstStartsFromTheWeightReachedSoFar) {
    auto player = MakePlayer(30);
    player.info->StopByFood.Fire(MakeFood(20));
    // A copy of the handle, kept because the second food replaces the system's sequence and the
    // old one must be seen to have ended.
    auto first = system->ShapeBounceSeq();
    Run(0.0625f);
    const float reached = player.Weight();
    ASSERT_GT(reached, 0.0f);

    player.info->CurrentHP.Set(50);              // the first food was added at once
    player.info->StopByFood.Fire(MakeFood(20));  // 50 + 20 -> scale 1.7 -> weight 70
    EXPECT_FALSE(first.IsActive());
    EXPECT_FLOAT_EQ(player.Weight(), reached);  // killed where it stood, no jump
    Frame();
    EXPECT_GE(player.Weight(), reached);
    Run(0.25f);
    EXPECT_NEAR(player.Weight(), 70.0f, 1e-4f);
}

TEST_F(SPlayerViewTest, OnTheFinishChangesTakeTheFinishPushTime) {
    auto player = MakePlayer(50);
    LevelInfo* level = MakeLevel();
    game->CurrentLevel.Set(level);
    // Before the finish line is crossed the usual half second applies, even with a level set.
    // Afterwards the time comes from the player's finish push time.
    EXPECT_FLOAT_EQ(system->GetChangeTime(player.view), 0.5f);
    level->TriggerFinishLine.Set(true);
    player.info->SetFinishPushTime(2.0f);
    EXPECT_FLOAT_EQ(system->GetChangeTime(player.view), 2.0f);

    player.info->StopByEnemy.Fire(MakeEnemy(50));  // drains to 0: back to minScale over 2 s
    // One second is twice the usual change time, so a tween still active here must be using the
    // longer finish time.
    Run(1.0f);
    EXPECT_GT(player.body->localScale().x, 0.0f);
    EXPECT_TRUE(system->ScaleTweener().IsActive());
    Run(1.0f + kFrame);
    EXPECT_FALSE(system->ScaleTweener().IsActive());
}

TEST_F(SPlayerViewTest, LoadingFinishedSizesTheBodyForItsStartingHitPoints) {
    // Loading changes no hit points, so the starting 100 alone give a scale of 2.
    auto player = MakePlayer(100);
    game->LoadingFinished.Fire();
    EXPECT_EQ(player.info->FatScale.Value(), glm::vec3(2.0f));
    Run(0.5f + kFrame);
    EXPECT_NEAR(player.body->localScale().x, 2.0f, 1e-5f);
}

TEST_F(SPlayerViewTest, TheAnimatorFollowsTheRunStopsFightsAndDeath) {
    auto player = MakePlayer(50);
    // The blend value follows from this scale: 1.5 - 1 = 0.5, the figure expected in the cases
    // that blend.
    player.info->FatScale.Set(glm::vec3(1.5f));
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* trigger;
        bool blends;
    };
    const Case cases[] = {
        {"run",
         [&] {
             player.info->MoveDirection.Set({0, 0, 1});
         },
         "run", true},
        {"push ends", [&] { player.info->StopPushing.Fire(); }, "run", true},
        {"wall", [&] { player.info->StopByWall.Fire(nullptr); }, "idle", true},
        {"enemy", [&] { player.info->StopByEnemy.Fire(MakeEnemy(0)); }, "push", false},
        {"death", [&] { player.info->Die.Fire(); }, "death", false},
    };
    for (const Case& c : cases) {
        // The cases share one player, so triggers left by the previous case are cleared first.
        // BlendIdle is set to -1, which a case that does not blend must leave untouched.
        for (const char* t : {"run", "idle", "push", "finish", "death"}) player.animator->ResetTrigger(t);
        player.animator->SetFloat("BlendIdle", -1.0f);
        c.act();
        EXPECT_TRUE(player.animator->IsTriggerSet(c.trigger)) << c.name;
        EXPECT_FLOAT_EQ(player.animator->GetFloat("BlendIdle"), c.blends ? 0.5f : -1.0f) << c.name;
    }
    // Stopping (a zero direction) starts no run.
    player.animator->ResetTrigger("run");
    player.info->MoveDirection.Set(glm::vec3(0.0f));
    EXPECT_FALSE(player.animator->IsTriggerSet("run"));
}

TEST_F(SPlayerViewTest, TheLabelShowsTheHitPointsAndTheCameraFollowsTheNewPlayer) {
    // Subscribed before the player exists, because the follow signal fires while the player is
    // being made.
    std::vector<PlayerInfo*> followed;
    registrations.Add(camera->StartFollow.Subscribe([&](PlayerInfo* const& p) { followed.push_back(p); }));
    auto player = MakePlayer(42);
    EXPECT_EQ(followed, std::vector<PlayerInfo*>{player.info});
    EXPECT_EQ(player.view->HPText()->text(), "42");
    player.info->CurrentHP.Set(7);
    EXPECT_EQ(player.view->HPText()->text(), "7");

    player.info->StopByFood.Fire(MakeFood(10));
    // Guards the last check: without a running tween, finding it inactive after the removal would
    // prove nothing.
    ASSERT_TRUE(system->ScaleTweener().IsActive());
    player.view->gameObject()->SetActive(false);  // removal: label emptied, scale tween killed
    EXPECT_EQ(player.view->HPText()->text(), "");
    EXPECT_FALSE(system->ScaleTweener().IsActive());
}

TEST_F(SPlayerViewTest, FoodEffectAppearsAboveThePlayerAndPlays) {
    auto player = MakePlayer(10, {3, 0, 4});
    player.info->StopByFood.Fire(MakeFood(5));
    // Each entry holds the template name and the spawn position. The player stands at {3, 0, 4},
    // so the effect appears 2 units above.
    ASSERT_EQ(spawned, std::vector<std::string>{"TestFoodEat 3 2 4"});
    auto* effect = pool->FindTemplatePool("TestFoodEat")->spawned().at(0);
    EXPECT_TRUE(effect->GetComponent<platform::ParticleSystem>()->isPlaying());
}

TEST_F(SPlayerViewTest, AWinTurnsTheCharacterThenTriggersFinishWithConfettiAndTheWonTileLit) {
    auto player = MakePlayer(10, {5, 0, 0});
    LevelInfo* level = MakeLevel(3);
    game->CurrentLevel.Set(level);
    level->SetScoreMultiplier(2);

    player.info->Win.Fire();
    // Confetti appears at once, 2 units to either side of the player at x = 5. The finish trigger
    // waits until the turn has ended.
    EXPECT_EQ(spawned, (std::vector<std::string>{"TestConfetti 3 0 0", "TestConfetti 7 0 0"}));
    EXPECT_TRUE(LightsOf(level, 2)->activeSelf());
    EXPECT_FALSE(LightsOf(level, 1)->activeSelf());
    EXPECT_FALSE(LightsOf(level, 3)->activeSelf());
    EXPECT_FALSE(player.animator->IsTriggerSet("finish"));

    Run(0.1f + kFrame);
    const glm::quat expected = platform::EulerToQuat({0, -180, 0});
    // A quaternion and its negative describe the same rotation, hence the absolute value of the
    // dot product.
    EXPECT_NEAR(std::abs(glm::dot(player.info->transform()->localRotation(), expected)), 1.0f, 1e-4f);
    EXPECT_TRUE(player.animator->IsTriggerSet("finish"));
}

TEST_F(SPlayerViewTest, AWonMultiplierOutsideTheTilesFailsAfterTheTurnAndConfettiStarted) {
    auto player = MakePlayer(10);
    LevelInfo* level = MakeLevel(2);
    game->CurrentLevel.Set(level);
    level->SetScoreMultiplier(3);

    // Lighting the tile comes last in the win handling, so its failure leaves both confetti
    // effects and the turn in place, and the finish trigger still follows.
    player.info->Win.Fire();  // the error is logged, not thrown at the sender
    EXPECT_EQ(spawned.size(), 2u);
    EXPECT_TRUE(Logged("multiplier 3 outside the 2 multiplier tiles"));
    EXPECT_THROW(system->FX_FinishLights(), platform::OutOfRangeError);
    Run(0.1f + kFrame);
    EXPECT_TRUE(player.animator->IsTriggerSet("finish"));
}

TEST_F(SPlayerViewTest, AMissingEffectTemplateStopsOnlyThatHandler) {
    core->foodEat = "NoSuchEffect";
    auto player = MakePlayer(10);
    player.info->StopByFood.Fire(MakeFood(5));
    EXPECT_TRUE(spawned.empty());
    EXPECT_TRUE(Logged("NoSuchEffect"));
    // 10 + 5 = 15 hit points give 1.15, so the scaling had set its target before the effect
    // failed.
    EXPECT_EQ(player.info->FatScale.Value(), glm::vec3(1.15f));  // the scaling before it still ran
}

TEST_F(SPlayerViewTest, DisablingTheSystemResetsEveryRegisteredView) {
    auto a = MakePlayer(1);
    auto b = MakePlayer(2);
    // Neither player is removed, so the system has to go through its registered views and empty
    // each label itself.
    system->gameObject()->SetActive(false);
    EXPECT_EQ(a.view->HPText()->text(), "");
    EXPECT_EQ(b.view->HPText()->text(), "");
}

}  // namespace
