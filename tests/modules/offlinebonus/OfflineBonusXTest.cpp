/*
 * Drives the offline bonus through its published contract: a request carries the last time played
 * and a rate, and the manager answers through a callback. The clock is replaced by the fixture's
 * own variable, so time away is exact and can be changed at will. The cases cover the threshold,
 * the three-day limit, the cap, unusable input, rounding of the clock and what happens once the
 * manager is disabled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Container.h"
#include "modules/offlinebonus/OfflineBonusX.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

using namespace kelvane::modules;

namespace {

// Members are built in order, so the engine exists before the manager's object is created, and the
// clock is replaced only after the component has been added.
struct OfflineBonusTest : ::testing::Test {
    platform::Engine engine;
    // A float holds whole numbers exactly up to 16,777,216, so last times computed from this value
    // and cast to float lose nothing.
    double now = 1'000'000;  // seconds since boot
    OfflineBonusX* manager = platform::GameObject::Create("OfflineBonus")->AddComponent<OfflineBonusX>();

    OfflineBonusTest() {
        COfflineBonusX::SetClock([this] { return now; });
    }
    // The installed clock captures this fixture, so it must be removed before the fixture's memory
    // goes away.
    ~OfflineBonusTest() override { COfflineBonusX::SetClock(nullptr); }

    std::shared_ptr<COfflineBonusX> Contract() { return tarnwick::common::Modules::All().Resolve<COfflineBonusX>(); }
    float Ask(float lastTime, float rate) {
        // Starting at -1 tells a real answer of 0 apart from no answer at all.
        float answer = -1;
        int calls = 0;
        Contract()->GenerateBonus.Fire(lastTime, rate, [&](float bonus) {
            answer = bonus;
            ++calls;
        });
        EXPECT_EQ(calls, 1);  // always answered, also with 0
        return answer;
    }
    double AskDouble(float lastTime, double rate) {
        double answer = -1;
        Contract()->GenerateBonusDouble.Fire(lastTime, rate, [&](double bonus) { answer = bonus; });
        return answer;
    }
};

}  // namespace

TEST_F(OfflineBonusTest, TheBonusFollowsTheTimeAwayAndTheLimits) {
    struct Case {
        const char* what;
        double away;  // now - last time, seconds (negative: last time is later than now)
        float rate;
        OfflineBonusConfig config;
        float expected;
    };
    const OfflineBonusConfig defaults;
    OfflineBonusConfig capped;
    capped.limitMaxBonusAmount = true;
    capped.maxBonusAmount = 100;
    // 301 s at 0.5 gives 150.5, which is paid as 150, and ten days are cut to 3 * 86400 = 259200
    // s.
    const Case cases[] = {
        {"299 s is below the threshold", 299, 0.5f, defaults, 0},
        {"300 s is not longer than the threshold", 300, 0.5f, defaults, 0},
        {"301 s at 0.5 per second", 301, 0.5f, defaults, 150},
        {"10 days count as 3", 10 * 86400.0, 1, defaults, 259200},
        {"rebooted: the last time is later than now", -500, 1, defaults, 0},
        {"a negative rate pays nothing", 1000, -2, defaults, 0},
        {"capped at 100", 100000, 1, capped, 100},
        {"below the cap", 400, 0.1f, capped, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        manager->SetConfig(c.config);
        const float last = static_cast<float>(now - c.away);
        EXPECT_EQ(Ask(last, c.rate), c.expected);
        EXPECT_EQ(AskDouble(last, c.rate), static_cast<double>(c.expected));
    }
}

TEST_F(OfflineBonusTest, ALastTimeOfZeroOrNotANumberPaysNothing) {
    EXPECT_EQ(manager->PassedSeconds(0), 0.0f);
    EXPECT_EQ(Ask(0, 1000), 0.0f);
    EXPECT_EQ(Ask(-5, 1000), 0.0f);
    // NaN makes every ordered comparison false, so a plain "less than or equal to zero" test would
    // let it through.
    EXPECT_EQ(Ask(std::numeric_limits<float>::quiet_NaN(), 1000), 0.0f);
    EXPECT_EQ(Ask(static_cast<float>(now - 1000), std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST_F(OfflineBonusTest, TheDoubleRequestKeepsPrecision) {
    // 1,000,000 - 86400 = 913,600 is exact as a float, so the expected 8,650,666 depends only on
    // the rate and the product.
    const float last = static_cast<float>(now - 86400);
    // 8,650,666.66... : more digits than single precision holds.
    EXPECT_EQ(AskDouble(last, 100.123456789), std::floor(86400 * 100.123456789));
}

TEST_F(OfflineBonusTest, CurrentTimeRoundsToTheNearestSecondWithTiesToEven) {
    // 2.5 and 3.5 tell the tie rule apart: rounding halves up would turn 2.5 into 3.
    const std::pair<double, float> cases[] = {{2.4, 2}, {2.5, 2}, {3.5, 4}, {3.6, 4}, {0.0, 0}};
    for (const auto& [clock, expected] : cases) {
        now = clock;
        EXPECT_EQ(COfflineBonusX::GetCurrentTime(), expected) << clock;
    }
    COfflineBonusX::SetClock(nullptr);
    EXPECT_GT(COfflineBonusX::GetCurrentTime(), 0.0f);  // the device clock since boot
}

TEST_F(OfflineBonusTest, DisablingWithdrawsTheContractAndStopsAnswering) {
    // Holding the contract from before the disabling makes it possible to fire a request that can
    // no longer be looked up. The callback must then not run at all, not even with 0.
    auto contract = Contract();
    ASSERT_NE(contract, nullptr);
    manager->SetEnabled(false);
    EXPECT_EQ(Contract(), nullptr);
    int calls = 0;
    contract->GenerateBonus.Fire(1, 1, [&](float) { ++calls; });
    EXPECT_EQ(calls, 0);
}
