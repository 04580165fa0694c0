/*
 * Checks how network settings are read, once from the shipped asset on disk and otherwise from
 * JSON text handed straight to the parser with a file name that shows up in its messages. Missing
 * keys must fall back to defaults, while malformed, unknown, repeated or out-of-range entries must
 * raise a SettingsFileError. The error text has to begin with file, line and key, so that whoever
 * edits the JSON can find the mistake.
 */
#include <gtest/gtest.h>
#include "support/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "modules/network/NetworkSettings.h"

using namespace kelvane::modules;

TEST(NetworkSettings, TheShippedFileHoldsTheAuthoredValues) {
    const auto settings =
        LoadNetworkSettings(std::filesystem::path(hc::testing::AssetsDir()) / "config" / "network.json");
    EXPECT_EQ(settings.timeout, 5.0f);
    EXPECT_EQ(settings.autoCheckDelay, 10.0f);
    EXPECT_FALSE(settings.stateAlwaysConnected);
    EXPECT_FALSE(settings.wwwForChinese);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the address begins with the prefix.
    EXPECT_EQ(settings.testUrl.rfind("https://", 0), 0u);
    EXPECT_EQ(settings.testUrlChina.rfind("https://", 0), 0u);
}

TEST(NetworkSettings, MissingKeysKeepTheirDefaults) {
    const auto settings = ParseNetworkSettings(R"({ "testUrl": "http://a.test/" })", "n.json");
    EXPECT_EQ(settings.timeout, 0.0f);
    EXPECT_EQ(settings.autoCheckDelay, 10.0f);
    EXPECT_EQ(settings.testUrl, "http://a.test/");
}

TEST(NetworkSettings, BadFilesAreRefusedNamingFileLineAndKey) {
    struct Case {
        const char* text;
        const char* expected;  // the start of the message
    };
    // The escaped key decodes to "timeout", so it counts as a duplicate even though its spelling
    // differs. 1e309 overflows a double, whereas 1e300 fits one and is refused only by the limit
    // of 1e9 seconds.
    const Case cases[] = {
        {"{\n  \"timeout\": \"5\"\n}", "n.json:2: timeout: expected a number"},
        {"{\n  \"timeout\": 1,\n  \"autoCheckDelay\": -1\n}", "n.json:3: autoCheckDelay: must not be negative"},
        {"{\n\n  \"wwwForChinese\": 1\n}", "n.json:3: wwwForChinese: expected true or false"},
        {"{ \"testUrl\": \"file:///etc/passwd\" }", "n.json:1: testUrl: expected an http or https address"},
        {"{\n  \"timeOut\": 5\n}", "n.json:2: timeOut: unknown key"},
        {"{\n  \"timeout\": 5,\n}", "n.json:3: (syntax):"},
        {"[1]", "n.json:1: (root): expected an object"},
        {"{\n  \"timeout\": 5,\n  \"timeout\": 6\n}", "n.json:3: timeout: duplicate key"},
        {"{\n  \"timeout\": 5,\n  \"tim\\u0065out\": 6\n}", "n.json:2: timeout: duplicate key"},
        {"{\n  \"timeout\": 1e309\n}", "n.json:2: timeout: a number is beyond the range of numbers"},
        {"{\n  \"timeout\": 1e300\n}", "n.json:2: timeout: expected at most 1e9 seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseNetworkSettings(c.text, "n.json");
            // Reached only if the parser returned without throwing; the failure is recorded and
            // the loop goes on to the next case.
            ADD_FAILURE() << "accepted";
        } catch (const SettingsFileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
        }
    }
    EXPECT_THROW(LoadNetworkSettings("/nonexistent/network.json"), SettingsFileError);
}
