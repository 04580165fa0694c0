#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Log.h"
#include "platform/locale/LanguageSetting.h"
#include "platform/locale/Localization.h"
#include "platform/store/PrefsStore.h"
#include "support/TestPaths.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>

EM_JS(void, hc_test_set_navigator_language, (const char* tag),
      { Object.defineProperty(globalThis, "navigator", {value : {language : UTF8ToString(tag)}, configurable : true}); });
#endif

using namespace platform;

namespace {

// Makes the system's language `tag` for the code under test: the environment on the desktop,
// navigator.language in the browser.
void SetSystemLanguage(const char* tag) {
#if defined(__EMSCRIPTEN__)
    hc_test_set_navigator_language(tag);
#else
    setenv("LANGUAGE", tag, 1);
#endif
}

struct LanguageSettingTest : ::testing::Test {
    std::string savedLanguage = std::getenv("LANGUAGE") ? std::getenv("LANGUAGE") : "";
    int warnings = 0;
    Subscription logSubscription = Debug::LogMessageReceived().Subscribe(
        [this](const std::string&, const std::string&, LogType type) { warnings += type == LogType::Warning; });

    void SetUp() override {
        PlayerPrefs::Use(PrefsStore::InMemory());
        Localization::LoadFolder(std::string(hc::testing::AssetsDir()) + "/locale");
        SetSystemLanguage("ar-EG");  // the system speaks Arabic
    }
    void TearDown() override {
        if (savedLanguage.empty())
            unsetenv("LANGUAGE");
        else
            setenv("LANGUAGE", savedLanguage.c_str(), 1);
        Localization::Reset();
        PlayerPrefs::Use(PrefsStore::InMemory());
    }
};

TEST_F(LanguageSettingTest, TheStoredChoiceWinsOverTheSystemAndABadOneIsDropped) {
    struct Case {
        const char* stored;  // null: nothing stored
        const char* expected;
        bool keptInStore;
        int warnings;
    };
    const Case cases[] = {
        {nullptr, "ar", false, 0},  // no choice yet: the system's language, and nothing stored
        {"en", "en", true, 0},     {"ar", "ar", true, 0},
        {"tlh", "ar", false, 1},  // no table for it: removed, with a warning
        {"", "ar", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        PlayerPrefs::Use(PrefsStore::InMemory());
        if (c.stored) PlayerPrefs::SetString(kLanguageStoreKey, c.stored);
        warnings = 0;
        EXPECT_EQ(ApplyLanguageSetting(), c.expected);
        EXPECT_EQ(Localization::CurrentLanguage(), c.expected);
        EXPECT_EQ(PlayerPrefs::HasKey(kLanguageStoreKey), c.keptInStore);
        EXPECT_EQ(warnings, c.warnings);
    }
    // A stored integer is no language either.
    PlayerPrefs::SetInt(kLanguageStoreKey, 3);
    EXPECT_EQ(ApplyLanguageSetting(), "ar");
    EXPECT_FALSE(PlayerPrefs::HasKey(kLanguageStoreKey));
}

TEST_F(LanguageSettingTest, ChoosingSwitchesAndStoresAndTheNextLanguageWrapsAround) {
    ApplyLanguageSetting();
    ASSERT_EQ(Localization::Languages(), (std::vector<std::string>{"ar", "en"}));
    EXPECT_EQ(NextLanguage(), "en");
    ASSERT_TRUE(ChooseLanguage("en"));
    EXPECT_EQ(Localization::CurrentLanguage(), "en");
    EXPECT_EQ(PlayerPrefs::GetString(kLanguageStoreKey), "en");
    EXPECT_EQ(NextLanguage(), "ar");

    EXPECT_FALSE(ChooseLanguage("tlh"));
    EXPECT_EQ(Localization::CurrentLanguage(), "en");
    EXPECT_EQ(PlayerPrefs::GetString(kLanguageStoreKey), "en");
    // The choice outlives the run: the next start takes it over the system's Arabic.
    EXPECT_EQ(ApplyLanguageSetting(), "en");
}

}  // namespace
