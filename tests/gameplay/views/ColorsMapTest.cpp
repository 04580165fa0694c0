/*
 * Looks up colours and sprites by string key in hand-filled maps, and records the log messages to
 * check what a missing key reports and returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/systems/views/ColorsMap.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "util/KelvaneLog.h"

using namespace kelvane::hypercasual;

namespace {

struct LookupTest : ::testing::Test {
    platform::Engine engine;
    std::vector<std::pair<platform::LogType, std::string>> logs;
    // Declared after logs, so it is destroyed first and the callback cannot write into a vector
    // that is already gone.
    platform::Subscription subscription = platform::Debug::LogMessageReceived().Subscribe(
        [this](const std::string& m, const std::string&, const platform::LogType& t) { logs.emplace_back(t, m); });
    // With the log gate closed the expected messages would not arrive, so the tests are skipped
    // instead of failing.
    void SetUp() override {
        if (!kelvane::utils::KelvaneLog::IsGateOpen()) GTEST_SKIP() << "the game log is closed in this build";
    }
};

TEST_F(LookupTest, ColorsAreFoundByExactKeyAndAMissingOneIsWhiteOrTheDefaultWithOneError) {
    ColorsMap map;
    const platform::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    map._colorsMap = {{"red", red}, {"blue", blue}, {"red", green}};
    EXPECT_EQ(map["red"], red);  // the first entry wins
    EXPECT_EQ(map.GetColor("blue"), blue);
    EXPECT_TRUE(logs.empty());

    EXPECT_EQ(map.GetColor("Red"), platform::Color::white());  // ordinal comparison
    // Exactly one entry: the three successful lookups logged nothing, and the failed one reports
    // once.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], std::make_pair(platform::LogType::Error, std::string("No color with key: Red")));
    EXPECT_EQ(map.GetColor("none", green), green);
}

TEST_F(LookupTest, SpritesAreFoundByKeyAndAMissingOneIsNoneWithAWarning) {
    SpritesMap map;
    map._spritesMap = {{"coin", {"coin_sprite", 64, 64}}};
    // A sprite lookup yields something that tests false when the key is missing, so check it
    // before dereferencing.
    ASSERT_TRUE(map["coin"]);
    EXPECT_EQ(map["coin"]->name, "coin_sprite");
    EXPECT_FALSE(map.GetSprite("gem"));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], std::make_pair(platform::LogType::Warning, std::string("No sprite with key: gem")));
}

}  // namespace
