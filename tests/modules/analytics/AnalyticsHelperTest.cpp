/*
 * Tests the analytics hooks through the platform log: the fixture collects each message with its
 * type, and the tests set the LogToConsole switch, call the hooks and compare what arrived.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/analytics/AnalyticsHelper.h"
#include "platform/Log.h"
#include "util/KelvaneLog.h"

using kelvane::modules::AnalyticsHelper;

namespace {

struct Logged {
    std::string text;
    platform::LogType type;
};

struct AnalyticsTest : ::testing::Test {
    std::vector<Logged> logged;
    platform::Subscription sub = platform::Debug::LogMessageReceived().Subscribe(
        [this](const std::string& m, const std::string&, platform::LogType t) {
            logged.push_back({m, t});
        });
    // The switch is static and outlives the fixture, so it is turned off here to keep logging from
    // leaking into the next test.
    void TearDown() override { AnalyticsHelper::Track::LogToConsole = false; }
};

TEST_F(AnalyticsTest, SwitchedOffTheHooksWriteNothing) {
    AnalyticsHelper::Track::LogToConsole = false;
    AnalyticsHelper::Track::LevelStart(0);
    AnalyticsHelper::Track::PlayerLevel(3);
    AnalyticsHelper::Track::LevelFail(2);
    EXPECT_TRUE(logged.empty());
}

TEST_F(AnalyticsTest, SwitchedOnEachHookLogsAnErrorWithTheLevelAsThePlayerSeesIt) {
    if (!kelvane::utils::KelvaneLog::IsGateOpen()) GTEST_SKIP() << "the log gate is closed in this build";
    AnalyticsHelper::Track::LogToConsole = true;
    // Levels are passed in counted from zero and logged plus one, so 0 reads as 1.
    AnalyticsHelper::Track::LevelStart(0);
    AnalyticsHelper::Track::PlayerLevel(4);
    AnalyticsHelper::Track::LevelFail(9);
    // The largest 32-bit int must log as 2147483648, so the one has to be added in a wider type.
    AnalyticsHelper::Track::LevelStart(2147483647);
    ASSERT_EQ(logged.size(), 4u);
    EXPECT_EQ(logged[0].text, "TRK: Level Start 1");
    EXPECT_EQ(logged[1].text, "TRK: Player level 5");
    EXPECT_EQ(logged[2].text, "TRK: Level Fail 10");
    EXPECT_EQ(logged[3].text, "TRK: Level Start 2147483648");
    for (auto& l : logged) EXPECT_EQ(l.type, platform::LogType::Error);
}

}  // namespace
