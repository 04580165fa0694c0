/*
 * Checks that a new level unblocks the input and that crossing its finish line blocks it again,
 * and that the finish camera system holds on to its contracts.
 */
#include <gtest/gtest.h>

#include "ViewsFixture.h"
#include "gameplay/systems/views/SFinishCamera.h"
#include "gameplay/systems/views/SLevelState.h"

using namespace viewstest;

namespace {

struct SLevelStateTest : ViewsFixture {
    void SetUp() override {
        PublishContracts();
        MakeSystem<SLevelState>();
    }
};

TEST_F(SLevelStateTest, ALevelOpensTheInputAndCrossingItsFinishLineClosesItUntilTheNextLevel) {
    game->BlockInput.Set(true);
    LevelInfo* first = MakeLevel();
    EXPECT_FALSE(game->BlockInput.Value());

    first->TriggerFinishLine.Set(true);
    EXPECT_TRUE(game->BlockInput.Value());

    // Destroy takes effect with the frame that follows, so the old level is gone before the next
    // one appears.
    platform::GameObject::Destroy(first->gameObject());
    Frame();
    MakeLevel();
    EXPECT_FALSE(game->BlockInput.Value());
}

TEST_F(SLevelStateTest, ALevelAlreadyPastItsFinishLineOpensAndClosesAtOnce) {
    // The level is built inactive so that its finish line is already triggered when the system
    // first meets it.
    auto* root = platform::GameObject::Create("Level");
    root->SetActive(false);
    root->AddComponent<LevelInfo>()->TriggerFinishLine.Set(true);
    std::vector<bool> seen;
    registrations.Add(game->BlockInput.SubscribeChanges([&](const bool& blocked) { seen.push_back(blocked); }));
    game->BlockInput.Set(true);
    root->SetActive(true);
    // The first true is the test's own Set; false and true come from the level opening and then
    // closing the input.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

TEST_F(SLevelStateTest, TheFinishCameraKeepsBothContracts) {
    auto* finish = MakeSystem<SFinishCamera>();
    ASSERT_TRUE(finish->IsInitialized());
    EXPECT_EQ(finish->Camera(), camera);
    EXPECT_EQ(finish->Game(), game);
}

}  // namespace
