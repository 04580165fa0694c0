// The game in each shipped language, in a real window: the executable follows the system language
// it is started with, visits every screen (lobby with the settings panel open, rate-us dialog,
// collection, in-game screen, win and fail screens) and writes each drawn label with its size as
// the renderer's font measures it; every label fits its rectangle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "desktop/Display.h"
#include "platform/store/PrefsStore.h"
#include "support/TestPaths.h"

namespace hc::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every screen of a won first level, with the settings panel and the dialogs on the way.
constexpr const char* kWinningTour =
    "1.5 click settingsButton\n2 labels\n"
    "2.2 click rateUsButton\n3 labels\n3.2 click backButton\n"
    "4 click collectionButton\n5 labels\n5.2 click closeButton\n"
    "6 start\n6.5 labels\n6.75 swipe up\n"
    "11 labels\n11.5 quit\n";
// The tenth level's first enemy beats the player: the fail screen.
constexpr const char* kLosingTour = "1.25 start\n1.5 swipe right\n4 labels\n4.5 quit\n";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Text(const std::string& language, const char* key) {
    return json::parse(ReadFile(fs::path(AssetsDir()) / "locale" / (language + ".json")))
        .at("strings")
        .at(key)
        .get<std::string>();
}

struct Case {
    const char* language;  // the system's language, as LANGUAGE and LANG give it
    const char* locale;
    const char* tour;
    int storedLevel;
    std::set<std::string> windows;  // the windows whose labels the tour writes
};

TEST(Languages, EveryScreenSpeaksTheSystemLanguageAndEveryLabelFitsItsRectangle) {
    const std::string exe = BuildDir() + "/app/hypercasual";
    if (!fs::exists(exe)) GTEST_SKIP() << exe << " is not built";
    TestDisplay& display = TestDisplay::Get();
    if (!display.Available()) GTEST_SKIP() << display.reason();

    const std::set<std::string> tourWindows{"LobbyScreen", "RateUsScreen", "CollectionScreen", "GameScreen", "WinScreen"};
    const Case cases[] = {
        {"en", "en_GB.UTF-8", kWinningTour, 0, tourWindows},
        {"ar", "ar_EG.UTF-8", kWinningTour, 0, tourWindows},
        {"ar", "ar_EG.UTF-8", kLosingTour, 9, {"FailScreen"}},
    };
    const fs::path dir = fs::temp_directory_path() / ("hc_languages_" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.storedLevel ? " losing" : " winning"));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path store = dir / "store.sqlite", script = dir / "tour.txt", trace = dir / "trace.jsonl",
                       log = dir / "run.log";
        platform::PrefsStore::OpenFile(store)->SetInt("CurrentLevelNumber", c.storedLevel);
        std::ofstream(script) << c.tour;
        // Coarse frames in a small window: what is measured is in canvas units either way.
        const int status = RunProgram(
            exe,
            {"--script", script.string(), "--trace", trace.string(), "--store", store.string(), "--size", "270x480",
             "--dt", "0.05", "--seed", "1", "--assets", AssetsDir(), "--levels", ClassicLevelsDir()},
            {"DISPLAY=" + display.name(), "ASAN_OPTIONS=detect_leaks=0", std::string("LANGUAGE=") + c.language,
             std::string("LANG=") + c.locale, "LC_ALL=", "LC_MESSAGES="},
            log.string(), 180);
        ASSERT_EQ(status, 0) << ReadFile(log);

        std::set<std::string> windows, texts;
        std::istringstream lines(ReadFile(trace));
        for (std::string line; std::getline(lines, line);) {
            const json event = json::parse(line);
            if (event.at("ev") != "label") continue;
            const std::string window = event.at("window"), name = event.at("name"), text = event.at("text");
            windows.insert(window);
            texts.insert(text);
            EXPECT_LE(event.at("width").get<float>(), event.at("roomWidth").get<float>() + 1)
                << window << " " << name << " \"" << text << "\"";
            EXPECT_LE(event.at("height").get<float>(), event.at("roomHeight").get<float>() + 1)
                << window << " " << name << " \"" << text << "\"";
        }
        EXPECT_EQ(windows, c.windows);
        // The captions are the system language's own.
        const char* key = c.storedLevel ? "STR_TRY_AGAIN" : "STR_PLAY";
        EXPECT_TRUE(texts.count(Text(c.language, key))) << key;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace hc::testing
