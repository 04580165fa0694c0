// Hostile data reaching the real game: a level with a number beyond double is refused naming the
// file, line, column and key; stored progress that no part of can be read (a number beyond double,
// nesting past the limit) is reset to the defaults with a warning, and the game plays.
#include <fstream>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ScenarioHarness.h"
#include "platform/store/PrefsStore.h"

namespace {

using hc::testing::HasEventsInOrder;
using hc::testing::Play;
using hc::testing::Played;
using hc::testing::TempFile;
using ::testing::HasSubstr;

std::string ShippedLevel(const std::string& name) {
    std::ifstream in(hc::testing::AssetsDir() + "/levels/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(HostileInput, ALevelNumberBeyondDoubleEndsTheGameNamingFileLineAndKey) {
    std::string text = ShippedLevel("01.json");
    const auto at = text.find("\"health\": 30");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 12, "\"health\": 1e309");
    TempFile level(".json", text);
    TempFile script(".txt", "1.25 start\n3 quit\n");
    const Played run = Play({"--level", level.path(), "--script", script.path()});
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.errors, HasSubstr(":16:25: player.health: 1e309 is beyond the range of numbers"));
}

TEST(HostileInput, StoredProgressNoPartOfWhichReadsIsResetAndTheGamePlays) {
    struct Case {
        const char* key;
        std::string value;
    };
    const Case cases[] = {
        {"upgradeLevels", "[1e309]"},
        {"upgradeLevels", std::string(15000, '[') + std::string(15000, ']')},
        {"SkinItemsData", "[{\"IsUnlocked\":true}," + std::string(15000, '[') + std::string(15000, ']') + "]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.substr(0, 30));
        TempFile store(".sqlite");
        platform::PrefsStore::OpenFile(store.path())->SetString(c.key, c.value);
        TempFile script(".txt", "1.25 start\n1.5 swipe left\n3 quit\n");
        const Played run = Play({"--script", script.path(), "--store", store.path()});
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_TRUE(HasEventsInOrder(run, {R"({"ev":"start","hp":30})", R"({"ev":"swipe"})"})) << run.Dump();
        EXPECT_THAT(run.output + run.errors, HasSubstr("\"" + std::string(c.key) + "\": stored text is not valid JSON"));
    }
}
