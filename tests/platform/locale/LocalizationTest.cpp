/*
 * Exercises the text tables from loading to drawing: which files are accepted, how a lookup falls
 * back, how placeholders are filled and how right-to-left text is reordered. Tests load either the
 * shipped folder or small tables written to a temporary one, then query the static Localization
 * state. That state outlives a test, so the fixture resets it on both sides, and it collects log
 * messages so that tests can count warnings and errors.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include "support/TestPaths.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/locale/Localization.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

fs::path ShippedFolder() { return fs::path(hc::testing::AssetsDir()) / "locale"; }

struct LocalizationTest : ::testing::Test {
    // The process id keeps test processes running side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("hc_locale_" + std::to_string(::getpid()));
    std::vector<std::pair<LogType, std::string>> logs;
    // Declared after the list it appends to, so it is destroyed before that list.
    Subscription logSubscription = Debug::LogMessageReceived().Subscribe(
        [this](const std::string& message, const std::string&, LogType type) { logs.emplace_back(type, message); });

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        Localization::Reset();
    }
    void TearDown() override {
        Localization::Reset();
        fs::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // load reads it. Writing a name again replaces its content.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    int Count(LogType type) const {
        int n = 0;
        for (auto& l : logs) n += l.first == type;
        return n;
    }
};

}  // namespace

TEST_F(LocalizationTest, ShippedTablesShareOneKeySetAndHoldTheLoadingTexts) {
    ASSERT_GE(Localization::LoadFolder(ShippedFolder()), 2);
    EXPECT_EQ(Count(LogType::Error), 0);
    // Reads the raw JSON instead of asking Localization, whose fallback to English would hide a
    // key missing from another table.
    auto keysOf = [](const std::string& language) {
        std::ifstream in(ShippedFolder() / (language + ".json"));
        auto table = nlohmann::json::parse(in);
        std::set<std::string> keys;
        for (auto& [key, value] : table["strings"].items()) keys.insert(key);
        return keys;
    };
    auto english = keysOf("en");
    for (const char* key : {"STR_LOADING_DEFAULT", "STR_LOADING_SCENE", "STR_REGISTER_MANAGERS"})
        EXPECT_TRUE(english.count(key)) << key;
    bool anyRightToLeft = false;
    for (auto& language : Localization::Languages()) {
        EXPECT_EQ(keysOf(language), english) << language;
        ASSERT_TRUE(Localization::SetLanguage(language));
        anyRightToLeft = anyRightToLeft || Localization::IsRightToLeft();
    }
    EXPECT_TRUE(anyRightToLeft);
    // Neither loading the shipped tables nor switching through all their languages may warn.
    EXPECT_EQ(Count(LogType::Warning), 0);
}

TEST_F(LocalizationTest, MissingTextsFallBackToEnglishThenToTheKeyWithOneWarningEach) {
    Write("en.json", R"({"strings": {"A": "Apple", "B": "Banana"}})");
    // "B" is left out here to force the fallback to English; "STR_NOWHERE" is in neither table, so
    // it comes back as the key itself.
    Write("xx.json", R"({"direction": "rtl", "strings": {"A": "Apfel"}})");
    ASSERT_EQ(Localization::LoadFolder(dir), 2);
    std::vector<std::string> seen;
    auto sub = Localization::LanguageChanged().Subscribe([&](const std::string& l) { seen.push_back(l); });

    EXPECT_EQ(Localization::Get("A"), "Apple");
    ASSERT_TRUE(Localization::SetLanguage("xx"));
    EXPECT_TRUE(Localization::IsRightToLeft());
    EXPECT_EQ(Localization::Get("A"), "Apfel");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Localization::Get("B"), "Banana");
        EXPECT_EQ(Localization::Get("STR_NOWHERE"), "STR_NOWHERE");
    }
    // Six failed lookups, but one warning for each of the two keys.
    EXPECT_EQ(Count(LogType::Warning), 2);
    EXPECT_FALSE(Localization::SetLanguage("zz"));  // unknown: stays
    EXPECT_EQ(Localization::CurrentLanguage(), "xx");
    // The subscriber joined after the load and still got "en", the language already current. The
    // refused "zz" announced nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"en", "xx"}));
}

TEST_F(LocalizationTest, MalformedTablesAreRefusedNamingFileLineAndKey) {
    struct Case {
        const char* text;
        std::string expected;  // a part of the message
    } cases[] = {
        {"{\n  \"strings\": {\n    \"A\": \"x\",,\n  }\n}", "bad.json:3:"},
        {"{\n  \"strings\": {\n    \"A\": \"x\",\n    \"K\": 5\n  }\n}", "bad.json:4: key 'K'"},
        {"{\n  \"direction\": \"up\",\n  \"strings\": {}\n}", "bad.json:2: key 'direction'"},
        {"[1, 2]", "bad.json:1:"},
    };
    Write("en.json", R"({"strings": {"A": "Apple"}})");
    for (auto& c : cases) {
        Write("bad.json", c.text);
        try {
            // Loading a single file throws on a bad table, whereas loading the folder below logs
            // an error and carries on with the other files.
            Localization::LoadFile(dir / "bad.json");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const InvalidOperationError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
        // Drops messages from the direct load and from earlier cases, so the count covers the
        // folder load alone.
        logs.clear();
        EXPECT_EQ(Localization::LoadFolder(dir), 1);  // the good table still loads
        EXPECT_EQ(Count(LogType::Error), 1);
        EXPECT_EQ(Localization::Languages(), std::vector<std::string>{"en"});
    }
}

// The expected strings list characters in the order they are drawn from left to right.
TEST(VisualOrder, RightToLeftRunsAreReversedLineByLine) {
    struct Case {
        const char* logical;
        const char* visual;
    } cases[] = {
        {"LEVEL 5", "LEVEL 5"},          // plain text untouched
        {"שלום", "םולש"},                // a right-to-left word
        {"abc אבג 123", "abc 123 גבא"},  // a number after a Hebrew run joins it
        {"אבג abc", "abc גבא"},          // right-to-left paragraph with a Latin run
        {"שלב 12", "12 בלש"},            // numbers keep their own order
        {"אב\nab", "בא\nab"},            // each line on its own
        {"", ""},
    };
    for (auto& c : cases) EXPECT_EQ(ToVisualOrder(c.logical), c.visual) << c.logical;
}

// The Hebrew is written as UTF-8 bytes, two to a letter. Reversal works on whole letters: the pair
// D7 A9 moves from the front to the end with its bytes in order.
TEST(VisualOrder, TheFirstStrongCharacterSetsTheDirection) {
    struct Case {
        const char* logical;
        const char* visual;
        bool rtl;
    };
    const Case cases[] = {
        {"Level 12", "Level 12", false},
        {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "\xD7\x9D\xD7\x95\xD7\x9C\xD7\xA9", true},  // shalom -> reversed
        {"12 \xD7\x90\xD7\x91", "\xD7\x91\xD7\x90 12", true},     // number stays left-to-right, on the right
        {"ab\n\xD7\x90\xD7\x91", "ab\n\xD7\x91\xD7\x90", false},  // each line on its own
        {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToVisualOrder(c.logical), c.visual) << c.logical;
        // This overload judges a text, not the current language. Digits are not strong, so "12"
        // before Hebrew still gives right-to-left; a text of several lines is judged by its first
        // strong letter, and an empty one is left-to-right.
        EXPECT_EQ(platform::IsRightToLeft(c.logical), c.rtl) << c.logical;
    }
}

TEST_F(LocalizationTest, ArabicTextIsShapedAndReversedForDrawing) {
    Localization::LoadFolder(ShippedFolder());
    ASSERT_TRUE(Localization::SetLanguage("ar"));
    std::string logical = Localization::Get("STR_PLAY");  // "العب"
    std::string visual = Localization::GetVisual("STR_PLAY");
    EXPECT_NE(visual, logical);
    // Visual order starts with the last letter (beh, final form U+FE90) and ends with the first
    // (alef, isolated form U+FE8D).
    EXPECT_EQ(visual.substr(0, 3), "\xEF\xBA\x90");
    // These Arabic presentation forms take three bytes each in UTF-8, so three bytes at either end
    // are one letter.
    EXPECT_EQ(visual.substr(visual.size() - 3), "\xEF\xBA\x8D");
}

TEST_F(LocalizationTest, FormatFillsNumberedPlaceholdersAndLeavesOtherBracesAlone) {
    // "T" uses its arguments in reverse, since the number and not the position picks the argument;
    // "B" collects braces that must survive unchanged, including one never closed.
    Write("en.json", R"({"name": "English", "strings": {"L": "LEVEL {0}", "T": "{1} of {0}", "B": "{x} {} {2} {0"}})");
    ASSERT_EQ(Localization::LoadFolder(dir), 1);
    EXPECT_EQ(Localization::Format("L", {"3"}), "LEVEL 3");
    EXPECT_EQ(Localization::Format("T", {"ten", "two"}), "two of ten");
    EXPECT_EQ(Localization::Format("B", {"a"}), "{x} {} {2} {0");  // not a placeholder, or no argument for it
    EXPECT_EQ(Localization::Format("L", {}), "LEVEL {0}");
    EXPECT_EQ(Localization::LanguageName("en"), "English");
    // A code without a table is returned as its own name.
    EXPECT_EQ(Localization::LanguageName("zz"), "zz");
}

#if !defined(__EMSCRIPTEN__)  // the browser asks navigator.language (LanguageSettingTest)
TEST_F(LocalizationTest, TheSystemLanguageIsTheFirstEnvironmentSettingThatNamesOne) {
    Localization::LoadFolder(ShippedFolder());
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lang;
        const char* expected;
    };
    // An entry without a table is skipped inside the LANGUAGE list, so "fr:ar_EG:en" gives "ar".
    // In LC_ALL it ends the search: "fr_FR" leads to English although LANG names Arabic.
    const Case cases[] = {
        {"", "", "ar_EG.UTF-8", "ar"},
        {"ar", "", "en_US.UTF-8", "ar"},           // LANGUAGE comes first
        {"fr:ar_EG:en", "", "en_US.UTF-8", "ar"},  // its first language with a table
        {"", "C.UTF-8", "ar_EG.UTF-8", "ar"},      // C says nothing: the next one is asked
        {"", "fr_FR.UTF-8", "ar_EG.UTF-8", "en"},  // a language without a table: the fallback
        {"", "", "", "en"},
    };
    const char* variables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::string>> saved;
    // Values are copied because later setenv calls may invalidate the pointers. Variables that
    // were not set are left out, so they end up unset again and not empty.
    for (const char* v : variables)
        if (const char* value = std::getenv(v)) saved.emplace_back(v, value);
    for (const auto& c : cases) {
        setenv("LANGUAGE", c.language, 1);
        setenv("LC_ALL", c.lcAll, 1);
        // Keeps a value from the machine running the test from stepping in between LC_ALL and
        // LANG.
        unsetenv("LC_MESSAGES");
        setenv("LANG", c.lang, 1);
        // A failure here does not leave the test, so the environment is still restored below.
        EXPECT_EQ(Localization::SystemLanguage(), c.expected) << c.language << "|" << c.lcAll << "|" << c.lang;
    }
    for (const char* v : variables) unsetenv(v);
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
}
#endif
