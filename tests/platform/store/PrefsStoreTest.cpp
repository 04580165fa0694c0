#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/Log.h"
#include "platform/store/PrefsStore.h"
#include "support/RefusingStore.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A scratch folder per test, removed afterwards.
struct PrefsStoreTest : ::testing::Test {
    fs::path dir;
    fs::path file;
    std::vector<std::pair<LogType, std::string>> logs;
    Subscription logSubscription;

    void SetUp() override {
        static int counter = 0;
        dir = fs::temp_directory_path() / ("hc_store_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(dir);
        file = dir / "nested" / "prefs.sqlite";
        logSubscription = Debug::LogMessageReceived().Subscribe(
            [this](const std::string& message, const std::string&, LogType type) { logs.emplace_back(type, message); });
    }
    void TearDown() override { fs::remove_all(dir); }

    int CountLogs(LogType type) const {
        int n = 0;
        for (auto& [t, m] : logs) n += t == type;
        return n;
    }
};

// Runs one query on its own connection and returns the first column of the first row as text.
std::string QueryText(const fs::path& file, const std::string& sql, const std::string& key = {}) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    std::string out = "<error>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        if (!key.empty()) sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        out = sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0)
                  ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))
                  : "<none>";
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return out;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST_F(PrefsStoreTest, ValuesSurviveReopeningAndKeepTheirTypes) {
    {
        auto store = PrefsStore::OpenFile(file);
        ASSERT_FALSE(store->inMemory());
        store->SetInt("Money", 120);
        store->SetInt("Money", -7);  // overwrite in place
        store->SetInt("Max", 2147483647);
        store->SetString("SkinItemsData", R"([{"IsUnlocked":true}])");
        store->SetString("Empty", "");
        store->SetString("Unicode", "مرحبا ✓");
    }
    auto store = PrefsStore::OpenFile(file);
    EXPECT_EQ(store->GetInt("Money"), -7);
    EXPECT_EQ(store->GetInt("Max"), 2147483647);
    EXPECT_EQ(store->GetString("SkinItemsData"), R"([{"IsUnlocked":true}])");
    EXPECT_TRUE(store->HasKey("Empty"));
    EXPECT_EQ(store->GetString("Empty", "default"), "");
    EXPECT_EQ(store->GetString("Unicode"), "مرحبا ✓");
    EXPECT_EQ(store->GetInt("Absent", 42), 42);
    EXPECT_EQ(store->GetString("Absent", "none"), "none");

    EXPECT_EQ(QueryText(file, "SELECT typeof(value) FROM prefs WHERE key = ?1", "Money"), "integer");
    EXPECT_EQ(QueryText(file, "SELECT typeof(value) FROM prefs WHERE key = ?1", "SkinItemsData"), "text");
    EXPECT_EQ(QueryText(file, "SELECT typeof(value) FROM prefs WHERE key = ?1", "Empty"), "text");
    EXPECT_EQ(QueryText(file, "PRAGMA journal_mode"), "wal");
}

TEST_F(PrefsStoreTest, KeysAreCaseSensitiveAndTypeMismatchReadsTheDefault) {
    auto store = PrefsStore::InMemory();
    store->SetInt("Sound", 1);
    store->SetString("Name", "12");
    EXPECT_FALSE(store->HasKey("sound"));
    EXPECT_EQ(store->GetString("Sound", "dflt"), "dflt");  // an integer is not a string
    EXPECT_EQ(store->GetInt("Name", -1), -1);              // nor is text that looks like one
    store->SetString("Sound", "on");                        // a key can change its type
    EXPECT_EQ(store->GetInt("Sound", 9), 9);
    EXPECT_EQ(store->GetString("Sound"), "on");
}

TEST_F(PrefsStoreTest, DeleteKeyAndDeleteAll) {
    auto store = PrefsStore::OpenFile(file);
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetString("qualitySettings", "x");
    store->DeleteKey("a");
    store->DeleteKey("never-there");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_TRUE(store->HasKey("b"));
    store->DeleteAll();
    store->Save();
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("qualitySettings"));
    EXPECT_EQ(QueryText(file, "SELECT count(*) FROM prefs"), "0");
    EXPECT_EQ(CountLogs(LogType::Error), 0);
}

TEST_F(PrefsStoreTest, KeysThatLookLikeSqlAreStoredLiterally) {
    const char* keys[] = {"'; DROP TABLE prefs; --", "a' OR '1'='1", "%", "_", "\"quoted\"", "", "key with spaces",
                          "ключ"};
    {
        auto store = PrefsStore::OpenFile(file);
        int n = 0;
        for (auto* key : keys) store->SetInt(key, ++n);
        store->SetString("%s%n", "%d");
    }
    auto store = PrefsStore::OpenFile(file);
    int n = 0;
    for (auto* key : keys) EXPECT_EQ(store->GetInt(key), ++n) << key;
    EXPECT_EQ(store->GetString("%s%n"), "%d");
    EXPECT_FALSE(store->HasKey("anything"));  // "%" and "_" are no wildcards
    EXPECT_EQ(QueryText(file, "SELECT count(*) FROM prefs"), std::to_string(std::size(keys) + 1));
}

TEST_F(PrefsStoreTest, DamagedFileIsMovedAsideWithAWarningAndAFreshStoreStarts) {
    // Each case makes the file at `file` unreadable in its own way.
    struct Case {
        const char* name;
        void (*damage)(const fs::path&);
    } cases[] = {
        {"plain text", [](const fs::path& f) { std::ofstream(f) << "this is not a database\n"; }},
        {"overwritten pages",
         [](const fs::path& f) {
             {
                 auto store = PrefsStore::OpenFile(f);
                 for (int i = 0; i < 200; ++i) store->SetString("k" + std::to_string(i), std::string(100, 'x'));
             }
             auto size = fs::file_size(f);
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(512);  // keep the file header, ruin the schema and the pages
             std::string junk(size - 512, '\xA5');
             io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         }},
        {"foreign prefs table",
         [](const fs::path& f) {
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE prefs(a, b)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(file.parent_path());
        c.damage(file);
        std::string original = ReadAll(file);
        logs.clear();

        auto store = PrefsStore::OpenFile(file);
        ASSERT_FALSE(store->inMemory());
        ASSERT_TRUE(store->movedAsideTo().has_value());
        EXPECT_TRUE(ReadAll(*store->movedAsideTo()) == original);  // nothing of the old file is lost
        EXPECT_EQ(CountLogs(LogType::Warning), 1);
        EXPECT_NE(logs.front().second.find(file.string()), std::string::npos);
        EXPECT_FALSE(store->HasKey("k1"));
        store->SetInt("Money", 5);
        EXPECT_EQ(store->GetInt("Money"), 5);
    }
}

TEST_F(PrefsStoreTest, AWriteSurvivesTheProcessBeingKilled) {
    pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = PrefsStore::OpenFile(file);
        store->SetInt("Money", 100);
        store->SetInt("Money", 40);  // the purchase
        std::raise(SIGKILL);         // no destructor, no checkpoint
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto store = PrefsStore::OpenFile(file);
    EXPECT_FALSE(store->movedAsideTo().has_value());
    EXPECT_EQ(store->GetInt("Money"), 40);
}

TEST_F(PrefsStoreTest, ATransactionLandsWholeOrNotAtAll) {
    auto store = PrefsStore::OpenFile(file);
    store->SetInt("Money", 500);
    {
        PrefsStore::Transaction purchase(*store);
        store->SetInt("Money", 250);
        store->SetString("SkinItemsData", "[true]");
        EXPECT_EQ(store->GetInt("Money"), 250);  // the store itself reads its pending writes
        // Another connection sees none of it yet.
        EXPECT_EQ(QueryText(file, "SELECT value FROM prefs WHERE key = ?1", "Money"), "500");
        {
            PrefsStore::Transaction inner(*store);  // joins the outer one
            store->SetInt("SelectedSkinId", 3);
            EXPECT_TRUE(inner.Commit());  // as far as it goes: its writes wait for the outer one
        }
        EXPECT_EQ(QueryText(file, "SELECT count(*) FROM prefs"), "1");
        EXPECT_TRUE(purchase.Commit());
    }
    EXPECT_EQ(QueryText(file, "SELECT value FROM prefs WHERE key = ?1", "Money"), "250");
    EXPECT_EQ(QueryText(file, "SELECT value FROM prefs WHERE key = ?1", "SelectedSkinId"), "3");

    // Dropped without a commit (an exception on the way), even by an inner part: nothing lands.
    for (bool innerCommits : {true, false}) {
        {
            PrefsStore::Transaction outer(*store);
            store->SetInt("Money", 1);
            PrefsStore::Transaction inner(*store);
            store->SetString("SkinItemsData", "[false]");
            if (innerCommits) inner.Commit();
            if (!innerCommits) {
                EXPECT_FALSE(outer.Commit());  // the inner part was dropped
            }
        }
        EXPECT_FALSE(store->InTransaction());
        EXPECT_EQ(store->GetInt("Money"), 250) << innerCommits;
        EXPECT_EQ(store->GetString("SkinItemsData"), "[true]") << innerCommits;
    }
    // Writes after it commit on their own again.
    store->SetInt("Money", 7);
    EXPECT_EQ(QueryText(file, "SELECT value FROM prefs WHERE key = ?1", "Money"), "7");
}

TEST_F(PrefsStoreTest, ATransactionWithARefusedWriteLandsNothingAndSaysSo) {
    hc_test::RefusingStoreFile refusing("transaction");
    auto store = PrefsStore::OpenFile(refusing.path);
    store->SetInt("Money", 500);
    refusing.Refuse("SkinItemsData");
    {
        PrefsStore::Transaction purchase(*store);
        store->SetInt("Money", 250);
        store->SetString("SkinItemsData", "[true]");
        EXPECT_FALSE(purchase.Commit());
    }
    EXPECT_EQ(store->GetInt("Money"), 500);
    EXPECT_FALSE(store->HasKey("SkinItemsData"));
    EXPECT_GE(CountLogs(LogType::Error), 2);  // the write, then the transaction
    // The store goes on: the next transaction without the refused key lands.
    PrefsStore::Transaction next(*store);
    store->SetInt("Money", 100);
    EXPECT_TRUE(next.Commit());
    EXPECT_EQ(QueryText(refusing.path, "SELECT value FROM prefs WHERE key = ?1", "Money"), "100");
}

TEST_F(PrefsStoreTest, AProcessKilledInsideATransactionLeavesNoneOfItsWrites) {
    {
        auto store = PrefsStore::OpenFile(file);
        store->SetInt("Money", 500);
    }
    pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = PrefsStore::OpenFile(file);
        PrefsStore::Transaction purchase(*store);
        store->SetInt("Money", 250);
        store->SetString("SkinItemsData", "[true]");
        std::raise(SIGKILL);  // before the commit
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto store = PrefsStore::OpenFile(file);
    EXPECT_FALSE(store->movedAsideTo().has_value());
    EXPECT_EQ(store->GetInt("Money"), 500);
    EXPECT_FALSE(store->HasKey("SkinItemsData"));
}

TEST_F(PrefsStoreTest, AnUnreachableFileFallsBackToMemoryWithAnError) {
    fs::create_directories(dir);
    std::ofstream(dir / "blocker") << "a file where a folder should be";
    auto store = PrefsStore::OpenFile(dir / "blocker" / "prefs.sqlite");
    EXPECT_TRUE(store->inMemory());
    EXPECT_FALSE(store->movedAsideTo().has_value());
    EXPECT_EQ(CountLogs(LogType::Error), 1);
    store->SetInt("Money", 3);
    EXPECT_EQ(store->GetInt("Money"), 3);
}

TEST(PrefsPath, CommandLineOverridesTheDataFolder) {
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(DefaultPrefsPath("hypercasual"), fs::path("/data/home/hypercasual/prefs.sqlite"));
    struct Case {
        std::vector<const char*> args;
        fs::path expected;
    } cases[] = {
        {{"game"}, "/data/home/hypercasual/prefs.sqlite"},
        {{"game", "--store", "/tmp/a.sqlite"}, "/tmp/a.sqlite"},
        {{"game", "--max-seconds", "3", "--store=b.sqlite"}, "b.sqlite"},
        {{"game", "--store"}, "/data/home/hypercasual/prefs.sqlite"},  // flag without a value
    };
    for (auto& c : cases)
        EXPECT_EQ(PrefsPathFromArgs(static_cast<int>(c.args.size()), c.args.data(), "hypercasual"), c.expected);
    ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored as the XDG rules say
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(DefaultPrefsPath("hc"), fs::path("/home/player/.local/share/hc/prefs.sqlite"));
}

TEST(PlayerPrefs, UsesTheInstalledStore) {
    PlayerPrefs::Use(PrefsStore::InMemory());
    PlayerPrefs::SetInt("CurrentLevelNumber", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevelNumber"), 3);
    PlayerPrefs::Use(PrefsStore::InMemory());
    EXPECT_FALSE(PlayerPrefs::HasKey("CurrentLevelNumber"));
}
