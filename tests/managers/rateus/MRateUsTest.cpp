/*
 * Tests when the rate-us dialog opens: first the rule in RateUsDue, then MRateUs on a stage with
 * an opener that counts calls instead of showing a dialog. Start publishes the config and brings
 * up MData before the manager; the tests then fire signals of the CRateUs contract and compare the
 * counter.
 */
#include <gtest/gtest.h>

#include <memory>

#include "managers/ManagerTestKit.h"
#include "managers/data/MData.h"
#include "managers/rateus/MRateUs.h"

using namespace kelvane::hypercasual;
using tarnwick::common::App;

namespace {

TEST(RateUsDue, ComesEveryFrequencyCompletedLevelsAndNeverAtZero) {
    struct Case {
        int frequency;
        int level;
        bool due;
    };
    // Level 0 and negative levels are not due even where they divide evenly, as -3 does by 3. A
    // frequency of 0 means not due and must not reach a division.
    const Case cases[] = {
        {5, 0, false}, {5, 1, false}, {5, 4, false},  {5, 5, true},   {5, 6, false},
        {5, 9, false}, {5, 10, true}, {1, 0, false},  {1, 1, true},   {1, 7, true},
        {0, 5, false}, {0, 0, false}, {3, -3, false}, {-5, 10, true},  // a negative frequency divides like a positive one
    };
    for (const auto& c : cases) EXPECT_EQ(RateUsDue(c.level, c.frequency), c.due) << c.frequency << " / " << c.level;
}

struct RecordingDialog : IRateUsDialogOpener {
    bool guiUp = true;
    int opened = 0;
    platform::Task<> WaitForGui() override {
        // With guiUp true this finishes without suspending, so the contract is already published
        // when Start returns. With false the wait ends on an engine tick after the flag is set.
        if (!guiUp) co_await platform::WaitUntil([this] { return guiUp; });
    }
    void OpenRateUsDialog() override { ++opened; }
};

struct MRateUsTest : ::testing::Test {
    hc_test::Stage stage;
    std::shared_ptr<RecordingDialog> dialog = std::make_shared<RecordingDialog>();
    MRateUs* manager = nullptr;

    void Start(int frequency) {
        stage.PublishConfig({hc_test::Page(1, {10})}, 0, frequency);
        stage.Enable(stage.Add<MData>("MData"));
        manager = stage.Add<MRateUs>("MRateUs");
        // Set before Enable, because the manager's wait for the GUI goes through the opener.
        manager->dialogOpener = dialog;
        stage.Enable(manager);
    }
    std::shared_ptr<CData> Data() const { return App::Common().Resolve<CData>(); }
};

TEST_F(MRateUsTest, TheCheckOpensTheDialogAfterEveryFifthCompletedLevel) {
    Start(5);
    auto rateUs = App::Common().Resolve<CRateUs>();
    ASSERT_EQ(rateUs, manager->Contract());
    int opensAt[11] = {};
    for (int level = 0; level <= 10; ++level) {
        Data()->CurrentLevelNumber.Set(level);
        // The counter is cumulative, so each level records a difference: at level 10 it goes from
        // 1 to 2 and opensAt[10] is 1.
        const int before = dialog->opened;
        rateUs->RateUsCheck.Fire();
        opensAt[level] = dialog->opened - before;
    }
    for (int level = 0; level <= 10; ++level) EXPECT_EQ(opensAt[level], level == 5 || level == 10 ? 1 : 0) << level;
}

TEST_F(MRateUsTest, RateUsOpensTheDialogEvenForANewPlayer) {
    Start(0);
    auto rateUs = App::Common().Resolve<CRateUs>();
    rateUs->RateUsCheck.Fire();
    EXPECT_EQ(dialog->opened, 0);
    rateUs->RateUs.Fire();
    EXPECT_EQ(dialog->opened, 1);
}

TEST_F(MRateUsTest, PublishedOnceTheGuiIsUpAndWithdrawnWhenDisabled) {
    dialog->guiUp = false;
    Start(1);
    stage.engine.Tick(1.0f / 60);
    EXPECT_EQ(App::Common().Resolve<CRateUs>(), nullptr);
    dialog->guiUp = true;
    stage.engine.Tick(1.0f / 60);
    ASSERT_EQ(App::Common().Resolve<CRateUs>(), manager->Contract());
    manager->gameObject()->SetActive(false);
    EXPECT_EQ(App::Common().Resolve<CRateUs>(), nullptr);
    // The manager still hands out its contract object, but a signal fired on it after disabling
    // must reach no listener.
    manager->Contract()->RateUs.Fire();
    EXPECT_EQ(dialog->opened, 0);
}

}  // namespace
