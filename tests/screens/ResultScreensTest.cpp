/*
 * Shows the win and fail screens in the headless GUI, reads their text and taps their buttons.
 * Start builds the managers, so settings they need go in before it, while `data` and `game` can be
 * used only after it. The win tests then choose a level with SetLevel and show the screen. Results
 * are read from the text on screen, the signals of `game` and the recorded sounds.
 */
#include "ScreensFixture.h"

#include "screens/ResultScreens.h"

namespace screenstest {
namespace {

struct RewardCase {
    std::vector<std::int32_t> rewards;
    // Zero-based index into `rewards`: 1 picks 20 from {10, 20, 30}, and a multiplier of 3 with
    // the x1.5 upgrade makes it 90.
    int lvlNum;
    int multiplier;
    int rewardUpgradeLevel;  // x1, x1.5, x2 ...
    const char* shown;
    const char* bonus;  // null: no bonus line
};

TEST_F(ScreensTest, TheWinScreenShowsTheMultiplierTimesTheLevelsRewardTimesTheRewardUpgrade) {
    const RewardCase cases[] = {
        {{10, 20, 30}, 5, 3, 0, "+90", nullptr},  // past the list: the last reward
        {{10, 20, 30}, 1, 1, 0, "+20", nullptr},
        {{10, 20, 30}, 0, 0, 2, "+0", "BONUS x2"},
        {{10, 20, 30}, 1, 3, 1, "+90", "BONUS x1.5"},
        {{7}, 0, 1, 1, "+11", "BONUS x1.5"},  // 10.5 rounds to the nearest coin, away from zero
        {{7}, 0, 5, 9, "+70", "BONUS x2"},    // a stored level past the top counts as the top
    };
    UpgradeItem health;
    health.effect = UpgradeEffect::StartHitPoints;
    health.upgradePrices = {50};
    // Starts at 1.0 and grows by 0.5 a level. Two prices allow two levels, so the top is 1.0 + 2 *
    // 0.5 = 2, and a stored 9 pays 7 * 5 * 2 = 70.
    UpgradeItem reward{1.0f, 0.5f, {100, 200}, UpgradeEffect::RewardMultiplier};
    upgrades->upgrades = {health, reward};
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // The configuration is shared by pointer with the manager, so a new list counts without
        // another Start.
        core->levelRewards = c.rewards;
        data->UpgradeLevels = {3, c.rewardUpgradeLevel};  // the hit-point upgrade changes no reward
        SetLevel(false, c.multiplier, c.lvlNum);
        Show<WinScreen>();
        EXPECT_EQ(Get<platform::ui::Text>("rewardText")->text(), c.shown);
        auto* bonus = Get<platform::ui::Text>("rewardBonusText");
        if (c.bonus) {
            ASSERT_NE(bonus, nullptr);
            EXPECT_EQ(bonus->text(), c.bonus);
        } else {
            EXPECT_EQ(bonus, nullptr);
        }
        // Find searches the stacked windows, so the old one gets time to close before the next
        // case looks up the same names.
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
    // No frame runs between the taps and Click insists on finding the button, so the screen itself
    // has to ignore the second tap.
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
    // Brings the wait to just over 1.6 seconds, past the 1.5 configured; the check before it came
    // at about 1.3.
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
    // Storing the payloads checks two things at once: a single restart was fired, and it carried
    // false.
    EXPECT_EQ(restarts, (std::vector<bool>{false}));
}

}  // namespace
}  // namespace screenstest
