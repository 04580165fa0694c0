/*
 * Checks the lobby and the in-game screen by changing player data, firing events or clicking, then
 * reading back labels and active objects. Many checks follow a change with no frame between, so
 * the display must update within the call that made the change. To test a second showing, a test
 * puts another screen up, runs half a second and shows the first one again. Settings such as the
 * tutorial tap count are put in place before Start.
 */
#include "ScreensFixture.h"

#include "screens/CollectionScreen.h"
#include "screens/GameScreen.h"
#include "screens/LobbyScreen.h"

namespace screenstest {
namespace {

using LobbyTest = ScreensTest;

// What the strip's five cells show for one stored level number. `states` holds indexes into a
// cell's state objects: 0 for a level passed, 1 for the current one, 2 for one to come.
struct StripCase {
    int levelNumber;
    std::vector<std::string> numbers;
    std::vector<int> states;
};

TEST_F(LobbyTest, TheLevelStripFollowsTheStoredLevelNumber) {
    Start();
    auto* lobby = Show<LobbyScreen>();
    ASSERT_NE(lobby, nullptr);
    ASSERT_EQ(lobby->levelToggles.size(), 5u);
    // The strip shows the block of five that holds the level, and stored numbers start at 0.
    // Stored 7 lies in the block 5 to 9, shown as 6 to 10, with the third cell current. For the
    // lowest int the block starts at -2147483650, so the division must round down and the sums
    // need more than 32 bits.
    const StripCase cases[] = {
        {0, {"1", "2", "3", "4", "5"}, {1, 2, 2, 2, 2}},
        {4, {"1", "2", "3", "4", "5"}, {0, 0, 0, 0, 1}},
        {5, {"6", "7", "8", "9", "10"}, {1, 2, 2, 2, 2}},
        // At either end of int the strip still counts on (a stored number is repaired below 0).
        {2147483647, {"2147483646", "2147483647", "2147483648", "2147483649", "2147483650"}, {0, 0, 1, 2, 2}},
        {-2147483647 - 1, {"-2147483649", "-2147483648", "-2147483647", "-2147483646", "-2147483645"}, {0, 0, 1, 2, 2}},
        {7, {"6", "7", "8", "9", "10"}, {0, 0, 1, 2, 2}},
    };
    for (const auto& c : cases) {
        data->CurrentLevelNumber.Set(c.levelNumber);
        for (std::size_t i = 0; i < 5; ++i) {
            auto* toggle = lobby->levelToggles[i].Get();
            // Stays -1 when no state is active, which then fails against the expected state; a
            // second active state is caught inside the loop.
            int shown = -1;
            for (std::size_t s = 0; s < toggle->states.size(); ++s)
                if (toggle->states[s].Get()->activeSelf()) {
                    EXPECT_EQ(shown, -1) << "two states shown";
                    shown = static_cast<int>(s);
                }
            EXPECT_EQ(shown, c.states[i]) << "level " << c.levelNumber << " cell " << i;
            for (auto& label : toggle->levelNum) EXPECT_EQ(label.Get()->text(), c.numbers[i]);
        }
    }
    // The last case left 7 stored, and the caption shows one more than the stored number.
    EXPECT_EQ(Get<platform::ui::Text>("LevelLabel")->text(), "LEVEL 8");
    data->CurrentLevelNumber.Set(2147483647);
    EXPECT_EQ(Get<platform::ui::Text>("LevelLabel")->text(), "LEVEL 2147483648");
}

TEST_F(LobbyTest, ThePlayButtonStartsTheLevelOncePerShowing) {
    Start();
    int starts = 0;
    // Counts the game's own start event, since the click sound alone does not tell whether the
    // level was started.
    taps.Add(game->StartGameplay.Subscribe([&] { ++starts; }));
    Show<LobbyScreen>();
    EXPECT_EQ(Get<platform::ui::Text>("LevelLabel")->text(), "LEVEL 1");
    // Drops the sounds made so far, so that the count below covers the two clicks only.
    sounds.clear();
    Click("playBtn");
    Click("playBtn");
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(Count(SoundType::ButtonClick), 2);  // the button still clicks

    // Leaving the lobby and showing it again must make the button ready for one more start.
    Show<GameScreen>();
    Run(0.5f);
    Show<LobbyScreen>();
    Click("playBtn");
    EXPECT_EQ(starts, 2);
}

TEST_F(LobbyTest, TheMoneyPanelStaysLiveEveryTimeTheLobbyIsShown) {
    Start();
    Show<LobbyScreen>();
    data->Money.Set(70);
    EXPECT_EQ(Get<platform::ui::Text>("Value")->text(), "70");
    auto* panel = Get<platform::ui::RoundedImage>("MoneyPanel");
    EXPECT_FALSE(panel->enabled());  // refreshed: off this frame, back on the next
    Frame();
    EXPECT_TRUE(panel->enabled());

    Show<GameScreen>();
    Run(0.5f);
    // The money changes while the lobby is away: it must show 90 on its return, and then still
    // follow the change to 40.
    data->Money.Set(90);
    Show<LobbyScreen>();
    EXPECT_EQ(Get<platform::ui::Text>("Value")->text(), "90");
    data->Money.Set(40);
    EXPECT_EQ(Get<platform::ui::Text>("Value")->text(), "40");
}

TEST_F(LobbyTest, AnUpgradeCardSellsLevelsUntilTheTopAndShowsWhatTheyGive) {
    Start();
    // One short of the first price, so the button is off and a click must not take any money.
    data->Money.Set(49);
    Show<LobbyScreen>();
    auto* buy = Get<platform::ui::Button>("buyUpgrade0");
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(Get<platform::ui::Text>("levelLabel")->text(), "LV 1");  // not another "LEVEL 1" beside the caption
    EXPECT_EQ(Get<platform::ui::Text>("title")->text(), "HEALTH");
    EXPECT_EQ(Get<platform::ui::Text>("effect")->text(), "+0");
    EXPECT_EQ(Get<platform::ui::Text>("price")->text(), "50");
    EXPECT_FALSE(buy->interactable());
    Click("buyUpgrade0");
    EXPECT_EQ(data->Money.Value(), 49);

    // The two levels cost 50 and 120, so 200 falls to 150 and then to 30.
    data->Money.Set(200);
    EXPECT_TRUE(buy->interactable());
    Click("buyUpgrade0");
    EXPECT_EQ(data->Money.Value(), 150);
    EXPECT_EQ(data->UpgradeLevels.at(0), 1);
    EXPECT_EQ(Get<platform::ui::Text>("effect")->text(), "+2");
    EXPECT_EQ(Get<platform::ui::Text>("price")->text(), "120");
    Click("buyUpgrade0");
    EXPECT_EQ(data->Money.Value(), 30);
    // The label shows one more than the levels bought, so two purchases read LV 3; at 2 hit points
    // a level the effect is +4.
    EXPECT_EQ(Get<platform::ui::Text>("levelLabel")->text(), "LV 3");
    EXPECT_EQ(Get<platform::ui::Text>("effect")->text(), "+4");
    // Both prices are used up, so the button to buy gives way to the one that marks the top.
    EXPECT_EQ(Find("buyUpgrade0"), nullptr);
    EXPECT_NE(Find("maxButton"), nullptr);
    EXPECT_EQ(Get<platform::ui::Text>("title")->text(), "HEALTH");  // still in sight at the top
    EXPECT_EQ(stage.store().GetString("upgradeLevels"), "[2]");
}

TEST_F(LobbyTest, EachConfiguredUpgradeHasItsCardAndAMissingOneHidesItsCard) {
    struct Case {
        std::vector<UpgradeItem> items;
        std::vector<std::int32_t> stored;
        std::vector<std::string> titles, effects;  // by card; empty: the card is hidden
    };
    // The first two numbers are the starting value and the gain per level. Health shows only the
    // gain, +2 at level 1, while the reward shows the whole factor: 1 + 2 * 0.1 gives x1.2 at
    // level 2.
    const UpgradeItem health{10.0f, 2.0f, {50, 120}, UpgradeEffect::StartHitPoints};
    const UpgradeItem reward{1.0f, 0.1f, {100, 200, 400}, UpgradeEffect::RewardMultiplier};
    const Case cases[] = {
        {{health, reward}, {1, 2}, {"HEALTH", "REWARD"}, {"+2", "x1.2"}},
        {{reward, health}, {0, 0}, {"REWARD", "HEALTH"}, {"x1", "+0"}},
        {{health}, {0}, {"HEALTH", ""}, {"+0", ""}},
        {{}, {}, {"", ""}, {"", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.titles[0] + "/" + c.titles[1]);
        upgrades->upgrades = c.items;
        // Start runs in the first case only, after its upgrades are in place. Later cases replace
        // the upgrades and their levels directly, and the lobby shown next must pick them up.
        if (!data) Start();
        data->UpgradeLevels = c.stored;
        auto* lobby = Show<LobbyScreen>();
        ASSERT_EQ(lobby->upgradeButtons.size(), 2u);
        for (std::size_t id = 0; id < 2; ++id) {
            auto* card = lobby->upgradeButtons[id].Get();
            // A card without an upgrade is still there and merely inactive.
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(card->gameObject()->activeSelf(), !c.titles[id].empty()) << id;
            if (c.titles[id].empty()) continue;
            // Both cards name their labels alike, so the search has to stay within one card.
            EXPECT_EQ(FindIn(card->gameObject(), "title")->GetComponent<platform::ui::Text>()->text(), c.titles[id]);
            EXPECT_EQ(FindIn(card->gameObject(), "effect")->GetComponent<platform::ui::Text>()->text(), c.effects[id]);
        }
        EXPECT_NE(Find("playBtn"), nullptr);
        gui().CloseAll();
        Run(0.5f);
    }
}

TEST_F(LobbyTest, TheSkinsButtonOpensTheCollectionAboveTheLobbyAndClosingBringsItBack) {
    Start();
    auto* lobby = Show<LobbyScreen>();
    Click("collectionButton");
    Frame();
    auto* collection = gui().TryGet<CollectionScreen>();
    ASSERT_NE(collection, nullptr);
    // The lobby is only hidden beneath the collection, not closed, which is why the same pointer
    // still serves after the return.
    EXPECT_TRUE(lobby->IsHidden());
    Click("closeButton");
    Run(0.5f);
    EXPECT_EQ(gui().TryGet<CollectionScreen>(), nullptr);
    EXPECT_FALSE(lobby->IsHidden());
    EXPECT_NE(Find("playBtn"), nullptr);
}

TEST_F(ScreensTest, OnATutorialLevelTheHandGoesOnTheConfiguredTap) {
    core->tutorialTapCount = 3;
    Start();
    SetLevel(true, 1);
    auto* screen = Show<GameScreen>();
    // Indexed by the number of taps so far: with a count of 3 the hand stays through two taps,
    // goes on the third and does not return on the fourth.
    const bool shownAfterTaps[] = {true, true, true, false, false};
    for (int taps = 0; taps < 5; ++taps) {
        // The first round fires no tap and checks the state right after showing.
        if (taps > 0) input->OnTap.Fire();
        EXPECT_EQ(screen->TutorialFingerGO()->activeSelf(), shownAfterTaps[taps]) << taps << " taps";
        EXPECT_EQ(screen->moneyPanelGo.Get()->activeSelf(), shownAfterTaps[taps]) << taps << " taps";
    }
}

TEST_F(ScreensTest, ALevelWithoutTheTutorialLeavesTheHandAndPanelAsTheyWere) {
    core->tutorialTapCount = 1;
    Start();
    SetLevel(false, 1);
    auto* screen = Show<GameScreen>();
    EXPECT_FALSE(screen->TutorialFingerGO()->activeSelf());
    // Switched on by hand so that the tap has something to hide: with a count of 1 a single tap
    // would do so on a tutorial level.
    screen->moneyPanelGo.Get()->SetActive(true);
    input->OnTap.Fire();
    EXPECT_TRUE(screen->moneyPanelGo.Get()->activeSelf());
    EXPECT_EQ(screen->TapCount(), 0);

    // The next tutorial level counts from zero again.
    Show<LobbyScreen>();
    Run(0.5f);
    SetLevel(true, 1);
    screen = Show<GameScreen>();
    EXPECT_TRUE(screen->TutorialFingerGO()->activeSelf());
    input->OnTap.Fire();
    // The count is 1, so this first tap hides the hand and the panel, although a tap was already
    // made on the level before.
    EXPECT_FALSE(screen->TutorialFingerGO()->activeSelf());
    EXPECT_FALSE(screen->moneyPanelGo.Get()->activeSelf());
}

}  // namespace
}  // namespace screenstest
