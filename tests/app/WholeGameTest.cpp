// The whole cycle of play through the runner with the progress kept in a store file: a win pays the
// reward and advances the stored level, a loss replays the same level, the in-game restart button
// replays it as it began (and does nothing once the level is ending), a purchase and the settings
// survive a restart, a bought upgrade changes the hit points or the reward of the level it was
// bought for, the chosen language is spoken from the next start, the runner's own commands fail
// clearly, and a quit or a kill right after a purchase leaves a sound store in which the money is
// spent and the skin owned.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "app/ScenarioHarness.h"
#include "platform/store/PrefsStore.h"

namespace {

using hc::testing::HasEventsInOrder;
using hc::testing::Play;
using hc::testing::Played;
using hc::testing::TempFile;
using nlohmann::json;
using ::testing::HasSubstr;

json Config(const std::string& name) {
    std::ifstream in(hc::testing::AssetsDir() + "/config/" + name);
    return json::parse(in);
}

void WriteStore(const std::string& path, const std::map<std::string, int>& values) {
    auto store = platform::PrefsStore::OpenFile(path);
    for (const auto& [key, value] : values) store->SetInt(key, value);
}

std::unique_ptr<platform::PrefsStore> OpenStore(const std::string& path) {
    auto store = platform::PrefsStore::OpenFile(path);
    EXPECT_FALSE(store->movedAsideTo().has_value()) << path << " was damaged";
    EXPECT_FALSE(store->inMemory());
    return store;
}

// A run of the shipped game with this script and store (and further arguments).
Played PlayWithStore(const std::string& scriptText, const TempFile& store, const std::string& scriptSuffix = ".txt",
                     std::vector<std::string> extra = {}) {
    TempFile script(scriptSuffix, scriptText);
    std::vector<std::string> args{"--script", script.path(), "--store", store.path()};
    args.insert(args.end(), extra.begin(), extra.end());
    return Play(args);
}

std::vector<int> UnlockedSkins(const std::string& skinItemsData) {
    std::vector<int> ids;
    const json skins = json::parse(skinItemsData);
    for (std::size_t i = 0; i < skins.size(); ++i)
        if (skins[i].at("IsUnlocked").get<bool>()) ids.push_back(static_cast<int>(i));
    return ids;
}

TEST(WholeGame, WinningLevelOnePaysTheRewardTheWinScreenShowsAndAdvancesTheStoredLevel) {
    TempFile store(".sqlite");
    const int startMoney = 7;
    WriteStore(store.path(), {{"Money", startMoney}});
    // Left to the wall under the finish, then up; the continue button shows 1.5 s after the win
    // screen (at about 4 s).
    const Played run =
        PlayWithStore("1.25 start\n1.5 swipe left\n2.25 swipe up\n6.5 click continueBtn\n10 quit\n", store);
    ASSERT_EQ(run.status, 0) << run.errors;

    const auto completed = run.All("completed");
    ASSERT_EQ(completed.size(), 1u) << run.Dump();
    const int multiplier = completed[0].at("multiplier").get<int>();
    // The win screen's rule: the level's multiplier times its entry of levelRewards.
    const int reward = Config("core.json").at("levelRewards").at(0).get<int>() * multiplier;
    ASSERT_GT(reward, 0);

    const auto money = run.All("money");
    ASSERT_EQ(money.size(), 1u) << run.Dump();
    EXPECT_EQ(money[0].at("value"), startMoney + reward);
    EXPECT_TRUE(HasEventsInOrder(
        run, {R"({"ev":"level","index":0,"number":1})", R"({"ev":"screen","name":"LobbyScreen"})",
              R"({"ev":"screen","name":"GameScreen"})", R"({"ev":"start"})", R"({"ev":"screen","name":"WinScreen"})",
              R"({"ev":"completed","win":true})", R"({"ev":"money"})", R"({"ev":"screen","name":"LobbyScreen"})",
              R"({"ev":"level","index":1,"number":2})"}));
    EXPECT_EQ(run.summary().at("money"), startMoney + reward);
    EXPECT_EQ(run.summary().at("levelNumber"), 1);

    auto prefs = OpenStore(store.path());
    EXPECT_EQ(prefs->GetInt("Money", -1), startMoney + reward);
    EXPECT_EQ(prefs->GetInt("CurrentLevelNumber", -1), 1);

    // A headless run without a store starts afresh, whatever this process played before.
    TempFile quit(".quit.txt", "1 quit\n");
    const Played fresh = Play({"--script", quit.path()});
    ASSERT_EQ(fresh.status, 0) << fresh.errors;
    EXPECT_EQ(fresh.events.front().at("number"), 1);
    EXPECT_EQ(fresh.summary().at("money"), 0);
}

TEST(WholeGame, StoredProgressAtEitherEndOfIntIsRepairedOrKeptThroughAWin) {
    constexpr int kTop = std::numeric_limits<int>::max();
    struct Case {
        const char* name;
        int money, level;
        const char* levelLine;  // the runner's line for the level won
        bool repaired;          // else kept: at the top nothing grows and nothing wraps
    };
    const Case cases[] = {
        {"below 0", -40, -2, "Level 1: won", true},
        {"at the top", kTop, kTop, "Level 2147483648: won", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile store(".sqlite");
        WriteStore(store.path(), {{"Money", c.money}, {"CurrentLevelNumber", c.level}});
        const Played run = PlayWithStore("1.25 start\n1.5 swipe left\n2.25 swipe up\n6.5 click continueBtn\n10 quit\n",
                                         store, ".txt", {"--level", hc::testing::ShippedLevel("01")});
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_THAT(run.output, HasSubstr(c.levelLine));
        const auto completed = run.All("completed");
        ASSERT_EQ(completed.size(), 1u) << run.Dump();
        const int reward =
            Config("core.json").at("levelRewards").at(0).get<int>() * completed[0].at("multiplier").get<int>();

        auto prefs = OpenStore(store.path());
        if (c.repaired) {
            EXPECT_THAT(run.errors, HasSubstr("\"Money\" holds -40, below 0; using 0"));
            EXPECT_THAT(run.errors, HasSubstr("\"CurrentLevelNumber\" holds -2, below 0; using 0"));
            EXPECT_EQ(prefs->GetInt("Money", -1), reward);
            EXPECT_EQ(prefs->GetInt("CurrentLevelNumber", -1), 1);
        } else {
            EXPECT_EQ(prefs->GetInt("Money", -1), kTop);
            EXPECT_EQ(prefs->GetInt("CurrentLevelNumber", -1), kTop);
        }
    }
}

TEST(WholeGame, ALostLevelIsReplayedWithTheSameColourSchemeAndNothingAdvances) {
    TempFile store(".sqlite");
    WriteStore(store.path(),
               {{"CurrentLevelNumber", 9}});  // the tenth level: the enemy under the start beats 10 hit points
    const Played run = PlayWithStore(
        "1.25 start\n1.5 swipe down\n"  // beaten; the fail screen shows at about 3.1 s
        "4 click continueBtn\n"         // the same level loads again behind the fade
        "7 start\n7.25 swipe down\n11 quit\n",
        store);
    ASSERT_EQ(run.status, 0) << run.errors;

    const auto levels = run.All("level");
    const auto starts = run.All("start");
    ASSERT_EQ(levels.size(), 2u) << run.Dump();
    ASSERT_EQ(starts.size(), 2u) << run.Dump();
    for (const auto& level : levels) {
        EXPECT_EQ(level.at("index"), 9);
        EXPECT_EQ(level.at("number"), 10);
    }
    EXPECT_GE(starts[0].at("scheme").get<int>(), 0);
    EXPECT_EQ(starts[1].at("scheme"), starts[0].at("scheme"));
    EXPECT_TRUE(
        HasEventsInOrder(run, {R"({"ev":"screen","name":"FailScreen"})", R"({"ev":"screen","name":"LobbyScreen"})",
                               R"({"ev":"screen","name":"GameScreen"})", R"({"ev":"completed","win":false})"}));
    EXPECT_TRUE(run.All("money").empty());
    EXPECT_EQ(run.summary().at("result"), "fail");

    auto prefs = OpenStore(store.path());
    EXPECT_EQ(prefs->GetInt("CurrentLevelNumber", -1), 9);
    EXPECT_EQ(prefs->GetInt("Money", -1), 0);
}

TEST(WholeGame, RestartInPlayReplaysTheLevelAsItBeganAndPaysNothing) {
    // The nineteenth level, where the player can slide up and down its column for ever.
    TempFile store(".sqlite");
    WriteStore(store.path(), {{"CurrentLevelNumber", 18}});
    const Played fresh = PlayWithStore("1.25 start\n1.5 quit\n", store);  // where and how the level begins
    ASSERT_EQ(fresh.status, 0) << fresh.errors;
    const Played run = PlayWithStore(
        "1.25 start\n1.5 swipe up\n"  // a meal on the way: more hit points, another tile
        "3 click restartButton\n"     // the same level loads again behind the fade
        "7 start\n7.5 quit\n",
        store);
    ASSERT_EQ(run.status, 0) << run.errors;

    ASSERT_FALSE(run.All("food").empty()) << run.Dump();
    const auto levels = run.All("level");
    const auto starts = run.All("start");
    ASSERT_EQ(levels.size(), 2u) << run.Dump();
    ASSERT_EQ(starts.size(), 2u) << run.Dump();
    for (const auto& level : levels) {
        EXPECT_EQ(level.at("index"), 18);
        EXPECT_EQ(level.at("number"), 19);
    }
    EXPECT_EQ(starts[1].at("scheme"), starts[0].at("scheme"));
    EXPECT_EQ(starts[1].at("hp"), fresh.All("start").at(0).at("hp"));
    EXPECT_TRUE(HasEventsInOrder(run, {R"({"ev":"food"})", R"({"ev":"screen","name":"LobbyScreen"})",
                                       R"({"ev":"level","index":18})", R"({"ev":"screen","name":"GameScreen"})"}));
    EXPECT_TRUE(run.All("completed").empty());
    EXPECT_TRUE(run.All("money").empty());
    // Back on its start tile with its starting hit points.
    for (const char* key : {"hp", "x", "z", "money", "levelNumber"})
        EXPECT_EQ(run.summary().at(key), fresh.summary().at(key)) << key;

    auto prefs = OpenStore(store.path());
    EXPECT_EQ(prefs->GetInt("CurrentLevelNumber", -1), 18);
    EXPECT_EQ(prefs->GetInt("Money", -1), 0);
}

TEST(WholeGame, RestartAskedForWhileTheLevelIsEndingChangesNothing) {
    struct Case {
        const char* name;
        int levelNumber;
        const char* script;
        const char* result;
        const char* screen;
    };
    const Case cases[] = {
        // Level one is won at about 3 s: the finish line is crossed at about 2.6 s.
        {"during the finish push", 0, "1.25 start\n1.5 swipe left\n2.25 swipe up\n2.7 click restartButton\n5 quit\n",
         "win", "WinScreen"},
        {"after the win, before its screen", 0,
         "1.25 start\n1.5 swipe left\n2.25 swipe up\n3.5 click restartButton\n5 quit\n", "win", "WinScreen"},
        // Level ten's enemy beats the player at about 2.1 s; the fail screen follows at about 3.1 s.
        {"after the death, before its screen", 9, "1.25 start\n1.5 swipe down\n2.5 click restartButton\n5 quit\n", "fail",
         "FailScreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile store(".sqlite");
        WriteStore(store.path(), {{"CurrentLevelNumber", c.levelNumber}});
        const Played run = PlayWithStore(c.script, store);
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.All("level").size(), 1u) << run.Dump();
        EXPECT_EQ(run.summary().at("result"), c.result);
        EXPECT_TRUE(HasEventsInOrder(run, {json{{"ev", "screen"}, {"name", c.screen}}.dump()}));
    }
}

TEST(WholeGame, ABoughtSkinIsPaidSelectedAndStored) {
    TempFile store(".sqlite");
    // A new player owns skin 0, so the first page asks its second price.
    const int price = Config("collection.json").at("collectionConfig").at(0).at("skinPrices").at(1).get<int>();
    const int leftOver = 123;
    WriteStore(store.path(), {{"Money", price + leftOver}});
    const Played run = PlayWithStore("1.5 click collectionButton\n2.5 click buyButton\n8 quit\n", store);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(HasEventsInOrder(
        run, {R"({"ev":"screen","name":"CollectionScreen"})", json{{"ev", "money"}, {"value", leftOver}}.dump()}));

    auto prefs = OpenStore(store.path());
    EXPECT_EQ(prefs->GetInt("Money", -1), leftOver);
    ASSERT_TRUE(prefs->HasKey("SkinItemsData"));
    const std::vector<int> unlocked = UnlockedSkins(prefs->GetString("SkinItemsData"));
    ASSERT_EQ(unlocked.size(), 2u) << prefs->GetString("SkinItemsData");
    EXPECT_EQ(unlocked[0], 0);
    EXPECT_EQ(prefs->GetInt("SelectedSkinId", -1), unlocked[1]);  // the revealed skin is worn at once
    prefs.reset();

    // The next price is out of reach now: the button cannot be pressed, which a script is told.
    const Played again = PlayWithStore("1.5 click collectionButton\n2.5 click buyButton\n8 quit\n", store);
    EXPECT_EQ(again.status, 2);
    EXPECT_THAT(again.errors,
                HasSubstr(":2: click buyButton: \"buyButton\" in CollectionScreen is not active and interactable"));
}

TEST(WholeGame, AnUpgradeBoughtInTheLobbyRaisesTheStartingHitPointsOrTheRewardOfThatLevel) {
    const json upgrades = Config("upgrades.json").at("upgrades");
    const int levelReward = Config("core.json").at("levelRewards").at(4).get<int>();
    struct Case {
        const char* name;
        const char* buy;  // the script line, empty for none
        int id;           // the upgrade bought, -1 for none
    };
    const Case cases[] = {{"no purchase", "", -1},
                          {"upgrade 0", "1.5 click buyUpgrade0\n", 0},
                          {"upgrade 1", "1.5 click buyUpgrade1\n", 1}};
    // The fifth of the classic levels (a fixed set, so the shipped list may change), with two levels
    // of upgrade 0 already owned: it finishes just short of the hit points that win multiplier 2,
    // so one more level of upgrade 0 changes what it pays.
    const std::string play =
        "2 start\n2.25 swipe right\n3.75 swipe up\n5.25 swipe left\n6.75 swipe down\n8.25 swipe up\n14 click "
        "continueBtn\n16 quit\n";
    const int startMoney = 1000;
    struct Result {
        int hp, multiplier, paid;
    };
    std::map<int, Result> results;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile store(".sqlite");
        WriteStore(store.path(), {{"Money", startMoney}, {"CurrentLevelNumber", 4}});
        platform::PrefsStore::OpenFile(store.path())->SetString("upgradeLevels", "[2,0]");
        const Played run = PlayWithStore(c.buy + play, store, ".txt", {"--levels", ScriptsDir() + "/levels/classic"});
        ASSERT_EQ(run.status, 0) << run.errors;
        const auto starts = run.All("start");
        const auto completed = run.All("completed");
        ASSERT_EQ(starts.size(), 1u) << run.Dump();
        ASSERT_EQ(completed.size(), 1u) << run.Dump();
        ASSERT_TRUE(completed[0].at("win").get<bool>()) << run.Dump();
        const int price = c.id < 0 ? 0 : upgrades.at(c.id).at("upgradePrices").at(c.id == 0 ? 2 : 0).get<int>();
        const int money = run.summary().at("money").get<int>();
        results[c.id] =
            Result{starts[0].at("hp").get<int>(), completed[0].at("multiplier").get<int>(), money - (startMoney - price)};

        auto prefs = OpenStore(store.path());
        EXPECT_EQ(prefs->GetInt("Money", -1), money);
        EXPECT_EQ(prefs->GetString("upgradeLevels"), c.id == 0 ? "[3,0]" : (c.id == 1 ? "[2,1]" : "[2,0]"));
    }
    const Result& none = results.at(-1);
    const Result& health = results.at(0);
    const Result& reward = results.at(1);
    EXPECT_EQ(none.paid, levelReward * none.multiplier);

    // Upgrade 0 adds its step to the hit points the waiting player starts with; they push the
    // finish block further, and the reward follows the multiplier they win.
    EXPECT_EQ(health.hp, none.hp + upgrades.at(0).at("upgradeStep").get<int>());
    EXPECT_GT(health.multiplier, none.multiplier);
    EXPECT_EQ(health.paid, levelReward * health.multiplier);

    // Upgrade 1 leaves the hit points and multiplies the reward by its value at level 1.
    const double factor = upgrades.at(1).at("baseValue").get<double>() + upgrades.at(1).at("upgradeStep").get<double>();
    EXPECT_EQ(reward.hp, none.hp);
    EXPECT_EQ(reward.multiplier, none.multiplier);
    EXPECT_EQ(reward.paid, static_cast<int>(std::lround(levelReward * none.multiplier * factor)));
    EXPECT_GT(reward.paid, none.paid);
}

TEST(WholeGame, AQuitJustAfterBuyKeepsTheSkinThatWasPaidFor) {
    TempFile store(".sqlite");
    const int price = Config("collection.json").at("collectionConfig").at(0).at("skinPrices").at(1).get<int>();
    WriteStore(store.path(), {{"Money", price}});
    // The reveal takes seconds; the quit comes first.
    const Played run = PlayWithStore("1.5 click collectionButton\n2.5 click buyButton\n2.6 quit\n", store);
    ASSERT_EQ(run.status, 0) << run.errors;
    auto prefs = OpenStore(store.path());
    EXPECT_EQ(prefs->GetInt("Money", -1), 0);
    ASSERT_TRUE(prefs->HasKey("SkinItemsData"));
    EXPECT_EQ(UnlockedSkins(prefs->GetString("SkinItemsData")).size(), 2u);
}

TEST(WholeGame, SwitchedOffSettingsAreStillOffAfterARestart) {
    struct Case {
        const char* toggle;
        const char* key;
    };
    for (const Case c : {Case{"soundToggle", "Sound"}, Case{"vibroToggle", "vibroEnabled"}}) {
        SCOPED_TRACE(c.toggle);
        TempFile store(std::string(".") + c.toggle + ".sqlite");
        const std::string script = std::string("1.5 click settingsButton\n2 click ") + c.toggle + "\n3 quit\n";
        const Played off = PlayWithStore(script, store);
        ASSERT_EQ(off.status, 0) << off.errors;
        EXPECT_EQ(OpenStore(store.path())->GetInt(c.key, -1), 0);
        // The same click after a restart switches it on again: the switch came up off.
        const Played on = PlayWithStore(script, store);
        ASSERT_EQ(on.status, 0) << on.errors;
        EXPECT_EQ(OpenStore(store.path())->GetInt(c.key, -1), 1);
    }
}

TEST(WholeGame, TheLanguageChosenInTheSettingsIsSpokenFromTheNextStart) {
    TempFile store(".sqlite");
    platform::PrefsStore::OpenFile(store.path())->SetString("language", "en");  // whatever the system says
    const Played choose = PlayWithStore("1.5 click settingsButton\n2 click languageButton\n3 quit\n", store);
    ASSERT_EQ(choose.status, 0) << choose.errors;
    EXPECT_EQ(OpenStore(store.path())->GetString("language"), "ar");

    const Played again = PlayWithStore("1.5 labels\n2 quit\n", store);
    ASSERT_EQ(again.status, 0) << again.errors;
    std::ifstream table(hc::testing::AssetsDir() + "/locale/ar.json");
    const std::string play = json::parse(table).at("strings").at("STR_PLAY").get<std::string>();
    bool spoken = false;
    for (const auto& label : again.All("label"))
        spoken = spoken || (label.at("window") == "LobbyScreen" && label.at("text") == play);
    EXPECT_TRUE(spoken) << again.Dump();
}

TEST(WholeGame, BackClosesTheTopDialogAndTheLobbyTakesTapsAgain) {
    TempFile store(".sqlite");
    const Played run = PlayWithStore(
        "1.5 click collectionButton\n2.5 back\n3.5 click collectionButton\n4.5 click closeButton\n5.5 start\n6 quit\n",
        store);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(HasEventsInOrder(
        run, {R"({"ev":"screen","name":"CollectionScreen"})", R"({"ev":"screen","name":"CollectionScreen"})",
              R"({"ev":"screen","name":"GameScreen"})", R"({"ev":"start"})"}));
}

TEST(WholeGame, AClickWithoutAPressableButtonEndsTheRunWithTheScriptLine) {
    struct Case {
        const char* name;
        const char* script;
        std::string message;
    };
    const Case cases[] = {
        {"unknown name", "1.5 click noSuchButton\n",
         ":1: click noSuchButton: no button \"noSuchButton\" in the open windows (LobbyScreen)"},
        {"in another screen", "# lobby\n1.5 click continueBtn\n",
         ":2: click continueBtn: no button \"continueBtn\" in the open windows (LobbyScreen)"},
        {"before any window", "0.1 start\n", ":1: start: no button \"playBtn\" in the open windows (none)"},
        {"inside the folded settings", "1.5 click soundToggle\n", ":1: click soundToggle: no button \"soundToggle\""},
        {"not affordable", "1.5 click buyUpgrade0\n",
         ":1: click buyUpgrade0: \"buyUpgrade0\" in LobbyScreen is not active and interactable"},
        {"the lobby is gone", "1.25 start\n2 start\n",
         ":2: start: no button \"playBtn\" in the open windows (GameScreen)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile store(".sqlite");
        TempFile script(".txt", std::string(c.script) + "5 quit\n");
        const Played run = Play({"--script", script.path(), "--store", store.path()});
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.errors, HasSubstr(script.path() + c.message));
        // The run stopped at the failing command.
        ASSERT_FALSE(run.events.empty());
        EXPECT_LT(run.summary().at("t").get<double>(), 5.0);
    }
}

// ---- a kill right after a purchase ------------------------------------------------------------

// Reads one integer through a read-only connection, as another process sees the file.
std::optional<int> PeekInt(const std::string& path, const char* key) {
    sqlite3* db = nullptr;
    std::optional<int> value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 50);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

TEST(WholeGame, AKillRightAfterAPurchaseLeavesAReadableStoreWithTheMoneySpent) {
    TempFile store(".sqlite");
    TempFile script(".txt", "1.5 click collectionButton\n2.5 click buyButton\n");  // then plays on until killed
    const int price = Config("collection.json").at("collectionConfig").at(0).at("skinPrices").at(1).get<int>();
    const int startMoney = price + 40;
    WriteStore(store.path(), {{"Money", startMoney}});

    platform::PlayerPrefs::Use(platform::PrefsStore::InMemory());  // the child inherits no open database
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        const int status = hc::app::RunGame(
            {"--headless", "--seed", "1", "--max-seconds", "100000", "--script", script.path(), "--store", store.path()});
        _exit(status == 0 ? 3 : 4);  // never reached in time: the parent kills first
    }

    // Kill as soon as the spent money reaches the file.
    bool spent = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!spent && std::chrono::steady_clock::now() < deadline) {
        if (const auto money = PeekInt(store.path(), "Money"); money && *money < startMoney)
            spent = true;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(spent) << "the purchase never reached the store";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended by itself, status " << status;

    EXPECT_EQ(IntegrityCheck(store.path()), "ok");
    auto prefs = OpenStore(store.path());
    EXPECT_EQ(prefs->GetInt("Money", -1), startMoney - price);
    // The skin was stored with the money, long before its reveal ends.
    ASSERT_TRUE(prefs->HasKey("SkinItemsData"));
    EXPECT_EQ(UnlockedSkins(prefs->GetString("SkinItemsData")).size(), 2u);
}

}  // namespace
