#include "ScreensFixture.h"

#include "screens/ResultScreens.h"

namespace screenstest {
namespace {

struct RewardCase {
    std::vector<std::int32_t> rewards;
    int lvlNum;
    int multiplier;
    const char* shown;
};

TEST_F(ScreensTest, TheWinScreenShowsTheMultiplierTimesTheLevelsReward) {
    const RewardCase cases[] = {
        {{10, 20, 30}, 5, 3, "+90"},  // past the list: the last reward
        {{10, 20, 30}, 1, 1, "+20"},
        {{10, 20, 30}, 0, 0, "+0"},
        {{7}, 0, 5, "+35"},
    };
    Start();
    for (const auto& c : cases) {
        core->levelRewards = c.rewards;
        SetLevel(false, c.multiplier, c.lvlNum);
        Show<WinScreen>();
        EXPECT_EQ(Get<platform::ui::Text>("rewardText")->text(), c.shown);
        EXPECT_EQ(WinReward(c.rewards, c.lvlNum, game->Level()), std::stoi(c.shown + 1));
        gui().CloseAll();
        Run(0.5f);
    }
}

TEST_F(ScreensTest, WinContinueFiresLoadNextLevelOnceAndPlaysTheCompletionSound) {
    Start();
    SetLevel(false, 2);
    int loads = 0;
    taps.Add(game->LoadNextLevel.Subscribe([&] { ++loads; }));
    Show<WinScreen>();
    EXPECT_EQ(Count(SoundType::LevelComplete), 1);
    Click("continueBtn");
    Click("continueBtn");
    EXPECT_EQ(loads, 1);
}

TEST_F(ScreensTest, TheWinContinueButtonAppearsAfterTheConfiguredDelay) {
    core->continueButtonDelayTime = 1.5f;
    Start();
    SetLevel(false, 1);
    int loads = 0;
    taps.Add(game->LoadNextLevel.Subscribe([&] { ++loads; }));
    Show<WinScreen>();
    Run(1.3f);
    EXPECT_EQ(Find("continueBtn"), nullptr);
    Run(0.3f);
    Click("continueBtn");
    EXPECT_EQ(loads, 1);

    // Shown again, it waits again.
    gui().CloseAll();
    Run(0.5f);
    Show<WinScreen>();
    EXPECT_EQ(Find("continueBtn"), nullptr);
}

TEST_F(ScreensTest, WithoutRewardsTheWinScreenStillLetsThePlayerGoOn) {
    core->levelRewards.clear();
    EXPECT_THROW(WinReward({}, 0, nullptr), platform::OutOfRangeError);
    Start();
    SetLevel(false, 1);
    Show<WinScreen>();
    EXPECT_EQ(Get<platform::ui::Text>("rewardText")->text(), "+0");  // the template's text, untouched
    EXPECT_NE(Find("continueBtn"), nullptr);
}

TEST_F(ScreensTest, FailContinueRestartsTheSameLevelOnce) {
    Start();
    std::vector<bool> restarts;
    taps.Add(game->RestartLevel.Subscribe([&](const bool& change) { restarts.push_back(change); }));
    Show<FailScreen>();
    EXPECT_EQ(Count(SoundType::LevelFailed), 1);
    Click("continueBtn");
    Click("continueBtn");
    EXPECT_EQ(restarts, (std::vector<bool>{false}));
}

}  // namespace
}  // namespace screenstest
