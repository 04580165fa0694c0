/*
 * Exercises the SQLite-backed preference store against real files, including damaged, read-only
 * and full ones. A test usually writes through PrefsStore, then checks the result twice: through
 * the store, which also sees writes still waiting, and through QueryText, whose separate
 * connection sees committed rows alone. Tests that need a process to die, compete for the file or
 * lose its rights fork a child and judge it by exit status or signal. The fixture gives each test
 * its own folder and collects log messages, since the number of warnings and errors is part of
 * what is checked.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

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
    // Messages in order of arrival. Tests that loop over cases clear it first, so that counts
    // cover a single open.
    std::vector<std::pair<LogType, std::string>> logs;
    Subscription logSubscription;

    void SetUp() override {
        static int counter = 0;
        // The process id keeps test processes running side by side apart, and the counter does the
        // same for tests within one process. The folder is still removed first, since an earlier
        // process may have had the same id.
        dir = fs::temp_directory_path() / ("hc_store_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(dir);
        // Neither folder exists yet, so opening this path also requires the store to create its
        // parents.
        file = dir / "nested" / "prefs.sqlite";
        logSubscription = Debug::LogMessageReceived().Subscribe(
            [this](const std::string& message, const std::string&, LogType type) { logs.emplace_back(type, message); });
    }
    void TearDown() override { fs::remove_all(dir); }

    int CountLogs(LogType type) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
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
        // Queries without a parameter leave the key out, and nothing is bound. SQLITE_TRANSIENT
        // makes SQLite take its own copy of the text.
        if (!key.empty()) sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        out = sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0)
                  ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))
                  : "<none>";
    }
    // The statement goes before the connection, because sqlite3_close refuses to close while a
    // statement is still open. Finalizing a null statement does nothing.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return out;
}

std::string ReadAll(const fs::path& file) {
    // A file that cannot be opened reads as an empty string, not as an error.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Exec(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // A failed ASSERT leaves this helper but not the test that called it. It also needs a function
    // returning void.
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A player's store as the game leaves it: every progress key, folded into the main file.
const std::map<std::string, std::string> kProgress = {
    {"CurrentLevelNumber", "41"}, {"Money", "12345"},
    {"SelectedSkinId", "3"},      {"Sound", "1"},
    {"vibroEnabled", "0"},        {"qualitySettings", "2"},
    {"upgradeLevels", "[0,2]"},   {"SkinItemsData", R"([{"IsUnlocked":true},{"IsUnlocked":false}])"},
};
// Tells which kind a progress value is stored as: "[0,2]" goes in as text, "41" as an integer. The
// value must not be empty, since front() needs a first character.
bool IsText(const std::string& value) { return value.front() == '['; }

void WriteProgress(const fs::path& file) {
    // The store is released on return, before the callers change the file's bytes or modes behind
    // its back.
    auto store = PrefsStore::OpenFile(file);
    for (const auto& [key, value] : kProgress) {
        if (IsText(value))
            store->SetString(key, value);
        else
            store->SetInt(key, std::stoi(value));
    }
}

// The progress keys as the store reads them ("" for an absent key).
std::map<std::string, std::string> ReadProgress(PrefsStore& store) {
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : kProgress) {
        if (!store.HasKey(key))
            out[key] = "";
        else
            out[key] = IsText(value) ? store.GetString(key) : std::to_string(store.GetInt(key, -999));
    }
    return out;
}

// Runs `body` in a child process that cannot write where its owner can: the root user does not
// heed file modes, so a root test drops to "nobody" first. The child's exit status is returned.
int RunAsAnotherUser(const std::function<int()>& body) {
    pid_t child = ::fork();
    if (child == 0) {
        // The group is dropped first: once setuid has given up root, the process may no longer
        // change its group. Status 90 marks a failed drop, apart from the small codes the body
        // returns.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(90);
        // _Exit skips destructors and exit handlers, so the child neither removes the parent's
        // folder nor runs the remaining tests.
        std::_Exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal returns 100 plus its number, so a segmentation fault (11) reads
    // as 111 and cannot pass for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

}  // namespace

TEST_F(PrefsStoreTest, ValuesSurviveReopeningAndKeepTheirTypes) {
    {
        // The scope ends the first store, so the values read further down must come from the file
        // and not from its memory.
        auto store = PrefsStore::OpenFile(file);
        ASSERT_FALSE(store->inMemory());
        store->SetInt("Money", 120);
        store->SetInt("Money", -7);  // overwrite in place
        // The largest 32-bit integer, to show that the value is not cut short on the way.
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
    // A stored empty string is a value, so the default must not replace it.
    EXPECT_EQ(store->GetString("Empty", "default"), "");
    EXPECT_EQ(store->GetString("Unicode"), "مرحبا ✓");
    EXPECT_EQ(store->GetInt("Absent", 42), 42);
    EXPECT_EQ(store->GetString("Absent", "none"), "none");

    // typeof reports how SQLite really holds the value. An integer kept as text would still look
    // right when read as text, but would fail here.
    EXPECT_EQ(QueryText(file, "SELECT typeof(value) FROM prefs WHERE key = ?1", "Money"), "integer");
    EXPECT_EQ(QueryText(file, "SELECT typeof(value) FROM prefs WHERE key = ?1", "SkinItemsData"), "text");
    EXPECT_EQ(QueryText(file, "SELECT typeof(value) FROM prefs WHERE key = ?1", "Empty"), "text");
    // WAL mode is recorded in the database file, so even this separate connection reports it.
    EXPECT_EQ(QueryText(file, "PRAGMA journal_mode"), "wal");
}

TEST_F(PrefsStoreTest, KeysAreCaseSensitiveAndTypeMismatchReadsTheDefault) {
    auto store = PrefsStore::InMemory();
    store->SetInt("Sound", 1);
    store->SetString("Name", "12");
    EXPECT_FALSE(store->HasKey("sound"));
    EXPECT_EQ(store->GetString("Sound", "dflt"), "dflt");  // an integer is not a string
    EXPECT_EQ(store->GetInt("Name", -1), -1);              // nor is text that looks like one
    store->SetString("Sound", "on");                       // a key can change its type
    EXPECT_EQ(store->GetInt("Sound", 9), 9);
    EXPECT_EQ(store->GetString("Sound"), "on");
}

TEST_F(PrefsStoreTest, DeleteKeyAndDeleteAll) {
    auto store = PrefsStore::OpenFile(file);
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetString("qualitySettings", "x");
    store->DeleteKey("a");
    // Deleting an absent key must pass quietly; the error count at the end covers it.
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
    const char* keys[] = {"'; DROP TABLE prefs; --", "a' OR '1'='1", "%", "_", "\"quoted\"", "",
                          "key with spaces",         "ключ"};
    {
        auto store = PrefsStore::OpenFile(file);
        int n = 0;
        // Each key gets its own number from 1 to 8, so two keys confused with each other would
        // show up as a wrong value.
        for (auto* key : keys) store->SetInt(key, ++n);
        // Key and value would be mangled if either were ever used as a printf format.
        store->SetString("%s%n", "%d");
    }
    auto store = PrefsStore::OpenFile(file);
    int n = 0;
    for (auto* key : keys) EXPECT_EQ(store->GetInt(key), ++n) << key;
    EXPECT_EQ(store->GetString("%s%n"), "%d");
    EXPECT_FALSE(store->HasKey("anything"));  // "%" and "_" are no wildcards
    // Eight keys plus the format-like one make nine rows; fewer would mean that some had been
    // merged.
    EXPECT_EQ(QueryText(file, "SELECT count(*) FROM prefs"), std::to_string(std::size(keys) + 1));
}

TEST_F(PrefsStoreTest, DamagedFileIsMovedAsideWithAWarningAndAFreshStoreStarts) {
    // Each case makes the file at `file` unreadable in its own way.
    struct Case {
        const char* name;
        // The lambdas below capture nothing, which lets them convert to a plain function pointer.
        void (*damage)(const fs::path&);
    } cases[] = {
        {"plain text", [](const fs::path& f) { std::ofstream(f) << "this is not a database\n"; }},
        {"overwritten pages",
         [](const fs::path& f) {
             {
                 // Some 20 KB of rows spread over several pages. The inner scope closes the store
                 // before the raw write, so the two do not mix.
                 auto store = PrefsStore::OpenFile(f);
                 for (int i = 0; i < 200; ++i) store->SetString("k" + std::to_string(i), std::string(100, 'x'));
             }
             auto size = fs::file_size(f);
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(512);  // keep the file header, ruin the schema and the pages
             // The junk is as long as what it replaces, so the file keeps its size and only its
             // contents are wrong.
             std::string junk(size - 512, '\xA5');
             io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         }},
        {"foreign prefs table",
         [](const fs::path& f) {
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             // A valid database with a table of the expected name but without the key and value
             // columns, so the failure comes from the schema and not from the file format.
             sqlite3_exec(db, "CREATE TABLE prefs(a, b)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Also clears the copy moved aside in the previous case, so each case starts without
        // leftovers.
        fs::remove_all(dir);
        fs::create_directories(file.parent_path());
        c.damage(file);
        // Taken after the damage and before the store opens the file, this is what the moved copy
        // must match byte for byte.
        std::string original = ReadAll(file);
        logs.clear();

        auto store = PrefsStore::OpenFile(file);
        ASSERT_FALSE(store->inMemory());
        ASSERT_TRUE(store->movedAsideTo().has_value());
        // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of raw bytes.
        EXPECT_TRUE(ReadAll(*store->movedAsideTo()) == original);  // nothing of the old file is lost
        EXPECT_EQ(CountLogs(LogType::Warning), 1);
        EXPECT_NE(logs.front().second.find(file.string()), std::string::npos);
        // One case really wrote "k1" before its pages were ruined; the fresh store must not claim
        // to have it.
        EXPECT_FALSE(store->HasKey("k1"));
        store->SetInt("Money", 5);
        EXPECT_EQ(store->GetInt("Money"), 5);
    }
}

TEST_F(PrefsStoreTest, ADamagedOrForeignStoreKeepsEveryReadableRowInAFreshFile) {
    // Each case spoils a real store in its own way; `lost` names the keys it takes away for good.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
        // In the form ReadProgress returns, where "" stands for a key that is gone.
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"missing its last byte (the index page is short)",
         [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 1); }, kProgress},
        {"index page zeroed",
         [](const fs::path& f) {
             auto size = fs::file_size(f);
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             // The first 8 bytes of the page stay, which for a leaf page are its header, and the
             // 4088 after them become zero. The header thus still announces entries that no longer
             // exist, while the table's own rows are untouched.
             io.seekp(static_cast<std::streamoff>(size - 4096 + 8));  // the last page is the key index
             std::string zeros(4096 - 8, '\0');
             io.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
         },
         kProgress},
        {"key column of type INTEGER",
         [](const fs::path& f) {
             fs::remove(f);
             // SQLite keeps text that is not a number as text even in an INTEGER column, so
             // 'Money' survives as a key. The row with key 7 is not among the progress keys, so
             // the comparison says nothing about it.
             Exec(f,
                  "CREATE TABLE prefs(key INTEGER, value INTEGER);"
                  "INSERT INTO prefs VALUES('Money', 12345), ('upgradeLevels', '[0,2]'), (7, 'seven')");
         },
         {{"CurrentLevelNumber", ""},
          {"Money", "12345"},
          {"SelectedSkinId", ""},
          {"Sound", ""},
          {"vibroEnabled", ""},
          {"qualitySettings", ""},
          {"upgradeLevels", "[0,2]"},
          {"SkinItemsData", ""}}},
        {"no primary key, a key written twice",
         [](const fs::path& f) {
             fs::remove(f);
             // Without a unique key both Money rows exist. The expected result is 12345, so the
             // later row must win over the earlier 10.
             Exec(f,
                  "CREATE TABLE prefs(key TEXT, value);"
                  "INSERT INTO prefs VALUES('Money', 10), ('Sound', 0), ('Money', 12345)");
         },
         {{"CurrentLevelNumber", ""},
          {"Money", "12345"},
          {"SelectedSkinId", ""},
          {"Sound", "0"},
          {"vibroEnabled", ""},
          {"qualitySettings", ""},
          {"upgradeLevels", ""},
          {"SkinItemsData", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        WriteProgress(file);
        c.spoil(file);
        std::string original = ReadAll(file);
        logs.clear();
        {
            auto store = PrefsStore::OpenFile(file);
            ASSERT_FALSE(store->inMemory());
            ASSERT_TRUE(store->movedAsideTo().has_value());
            EXPECT_EQ(ReadAll(*store->movedAsideTo()), original);
            ASSERT_EQ(CountLogs(LogType::Warning), 1);
            EXPECT_NE(logs.front().second.find(file.string()), std::string::npos);
            EXPECT_EQ(ReadProgress(*store), c.expected);
            store->SetInt("Money", 777);  // the fresh table takes writes again
        }
        EXPECT_EQ(QueryText(file, "PRAGMA integrity_check"), "ok");
        // Exactly one row shows that writing 777 replaced the rescued value, so the fresh table
        // has a working unique key again.
        EXPECT_EQ(QueryText(file, "SELECT count(*) FROM prefs WHERE key = ?1", "Money"), "1");
        logs.clear();
        auto reopened = PrefsStore::OpenFile(file);  // repaired for good
        EXPECT_FALSE(reopened->movedAsideTo().has_value());
        EXPECT_EQ(reopened->GetInt("Money"), 777);
        EXPECT_EQ(CountLogs(LogType::Warning), 0);
    }
}

TEST_F(PrefsStoreTest, AReadOnlyStoreIsPlayedFromWithOneWarning) {
    struct Case {
        const char* name;
        // SQLite in WAL mode keeps extra files beside the database, so a folder without write
        // permission gets in the way even when the file itself is writable. The two cases block
        // one of these each.
        mode_t fileMode, folderMode;
    } cases[] = {{"read-only file", 0444, 0777}, {"read-only folder", 0666, 0555}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        WriteProgress(file);
        ::chmod(file.c_str(), c.fileMode);
        ::chmod(file.parent_path().c_str(), c.folderMode);
        std::string original = ReadAll(file);
        // Expectations that fail in a child would not reach the parent's test result, so each
        // check has its own exit code from 1 to 5, and 0 means that all held.
        int status = RunAsAnotherUser([&] {
            auto store = PrefsStore::OpenFile(file);
            if (ReadProgress(*store) != kProgress) return 1;
            store->SetInt("Money", 5);  // the run goes on with it
            if (store->GetInt("Money") != 5) return 2;
            // After the fork the child has its own copy of the log list, so its messages have to
            // be counted here and not in the parent.
            if (CountLogs(LogType::Warning) != 1 || CountLogs(LogType::Error) != 0) return 3;
            if (logs.back().second.find("will not be saved") == std::string::npos) return 4;
            return store->movedAsideTo() ? 5 : 0;
        });
        // After this check the folder gets its write permission back, which an ordinary user needs
        // to delete what is inside it.
        EXPECT_EQ(status, 0);
        ::chmod(file.parent_path().c_str(), 0755);
        // The child read back 5 for Money, yet the bytes on disk must be the same as before.
        EXPECT_EQ(ReadAll(file), original);
    }
}

namespace {
// Caps the size of every file this process writes while it lives, the way a full disk would.
struct FileSizeLimit {
    rlimit saved{};
    void (*savedHandler)(int) = nullptr;
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        savedHandler = std::signal(SIGXFSZ, SIG_IGN);  // a refused write fails instead of killing us
        rlimit limit = saved;
        // Lowers the soft limit alone. The hard limit stays, so an ordinary process may raise the
        // soft one again in the destructor.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // The handler comes back after the limit is lifted; the other way round, a write in
        // between could still kill the process.
        std::signal(SIGXFSZ, savedHandler);
    }
};
}  // namespace

TEST_F(PrefsStoreTest, AFullDiskKeepsTheLastCommittedStateAndSavesWhenSpaceReturns) {
    auto store = PrefsStore::OpenFile(file);
    store->SetInt("Money", 100);
    store->Save();
    {
        // With a limit of zero, any write to a regular file by this process fails until the scope
        // ends. Reading still works, so QueryText can look at the file meanwhile.
        FileSizeLimit full(0);
        // Single writes that are refused stay readable and wait for space, unlike the transaction
        // below, which is given up entirely. That is why Money reads 150 afterwards and not 50.
        store->SetInt("Money", 150);
        store->SetString("SkinItemsData", std::string(20000, 'x'));
        {
            // A purchase lands whole or not at all, and says so: its caller undoes it.
            PrefsStore::Transaction purchase(*store);
            store->SetInt("Money", 50);
            store->SetInt("SelectedSkinId", 2);
            EXPECT_FALSE(purchase.Commit());
        }
        store->DeleteKey("Sound");
        store->Save();
        // The game reads what it wrote; the file still holds what was last committed.
        EXPECT_EQ(store->GetInt("Money"), 150);
        EXPECT_FALSE(store->HasKey("SelectedSkinId"));
        EXPECT_EQ(store->GetString("SkinItemsData").size(), 20000u);
        EXPECT_EQ(QueryText(file, "SELECT value FROM prefs WHERE key = ?1", "Money"), "100");
        EXPECT_EQ(QueryText(file, "PRAGMA integrity_check"), "ok");
    }
    // Several writes and a Save failed, but one outage gives one warning.
    EXPECT_EQ(CountLogs(LogType::Warning), 1);
    store->Save();  // space is back
    EXPECT_EQ(QueryText(file, "SELECT value FROM prefs WHERE key = ?1", "Money"), "150");
    EXPECT_EQ(QueryText(file, "SELECT count(*) FROM prefs WHERE key = ?1", "Sound"), "0");
    EXPECT_EQ(QueryText(file, "SELECT length(value) FROM prefs WHERE key = ?1", "SkinItemsData"), "20000");

    // A second outage warns again, and the next ordinary write lands what waited.
    {
        FileSizeLimit full(0);
        store->SetInt("CurrentLevelNumber", 8);
    }
    // This write succeeds and takes the waiting level number along, so both rows are in the file
    // without a call to Save.
    store->SetInt("Money", 60);
    EXPECT_EQ(CountLogs(LogType::Warning), 2);
    EXPECT_EQ(QueryText(file, "SELECT value FROM prefs WHERE key = ?1", "CurrentLevelNumber"), "8");
    EXPECT_EQ(QueryText(file, "SELECT value FROM prefs WHERE key = ?1", "Money"), "60");
}

TEST_F(PrefsStoreTest, TwoProcessesOnOneStoreWaitForEachOtherAndLoseNothing) {
    { PrefsStore::OpenFile(file); }
    constexpr int kWrites = 300;
    // Each process writes keys with its own prefix, so neither may overwrite the other. The
    // numbers rise to 300, and a lost last write would leave a lower value at the end.
    auto play = [&](const std::string& who) {
        auto store = PrefsStore::OpenFile(file);
        for (int i = 1; i <= kWrites; ++i) {
            PrefsStore::Transaction purchase(*store);
            store->SetInt(who + "Money", i);
            store->SetInt(who + "Level", i);
            purchase.Commit();
            store->SetString(who + "Upgrades", std::to_string(i));
        }
        store->Save();
    };
    // The store opened above is already closed. An SQLite connection must not be carried across a
    // fork, so both processes open their own inside play.
    pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        play("child");
        // play has closed its store by now; leaving with _Exit keeps the child out of the checks
        // and the cleanup below.
        std::_Exit(0);
    }
    play("parent");
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(QueryText(file, "PRAGMA integrity_check"), "ok");
    auto store = PrefsStore::OpenFile(file);
    EXPECT_FALSE(store->movedAsideTo().has_value());
    for (const char* who : {"child", "parent"}) {
        EXPECT_EQ(store->GetInt(std::string(who) + "Money"), kWrites) << who;
        EXPECT_EQ(store->GetInt(std::string(who) + "Level"), kWrites) << who;
        EXPECT_EQ(store->GetString(std::string(who) + "Upgrades"), std::to_string(kWrites)) << who;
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
    // Confirms that the signal ended the child. A normal exit would mean that the kill never
    // happened and the test proved nothing.
    ASSERT_TRUE(WIFSIGNALED(status));
    auto store = PrefsStore::OpenFile(file);
    // The write-ahead log left by the killed process must be taken up on opening and not mistaken
    // for damage.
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
        // The one row is Money from before the transaction; the skin keys of both parts are still
        // invisible from outside.
        EXPECT_EQ(QueryText(file, "SELECT count(*) FROM prefs"), "1");
        EXPECT_TRUE(purchase.Commit());
    }
    EXPECT_EQ(QueryText(file, "SELECT value FROM prefs WHERE key = ?1", "Money"), "250");
    EXPECT_EQ(QueryText(file, "SELECT value FROM prefs WHERE key = ?1", "SelectedSkinId"), "3");

    // Dropped without a commit (an exception on the way), even by an inner part: nothing lands.
    for (bool innerCommits : {true, false}) {
        {
            // The two passes fail differently. With true, the inner part commits but the outer one
            // never does; with false, the outer one tries to commit while the inner part is still
            // uncommitted. The inner object is destroyed first, being declared last.
            PrefsStore::Transaction outer(*store);
            store->SetInt("Money", 1);
            PrefsStore::Transaction inner(*store);
            store->SetString("SkinItemsData", "[false]");
            if (innerCommits) inner.Commit();
            if (!innerCommits) {
                EXPECT_FALSE(outer.Commit());  // the inner part was dropped
            }
        }
        // However it ended, no transaction may stay open, or later writes would silently join it.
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
    // Called after Money is saved, so the refusal strikes inside the transaction. Other keys are
    // still accepted, as the last part of the test shows.
    refusing.Refuse("SkinItemsData");
    {
        PrefsStore::Transaction purchase(*store);
        store->SetInt("Money", 250);
        store->SetString("SkinItemsData", "[true]");
        EXPECT_FALSE(purchase.Commit());
    }
    // The write of 250 was accepted by itself and must be undone because its neighbour was
    // refused.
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
        // Closed again before the fork, so that the child starts with a connection of its own.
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
        // Neither Commit nor the destructor of the transaction runs, so undoing the writes is left
        // to the next process that opens the file.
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
    // A path that leads through a regular file fails for root too, where permission bits would not
    // stop it.
    std::ofstream(dir / "blocker") << "a file where a folder should be";
    auto store = PrefsStore::OpenFile(dir / "blocker" / "prefs.sqlite");
    EXPECT_TRUE(store->inMemory());
    // There was no old file to rescue, so this is reported as an error and not as a repaired
    // store.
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
    // Both spellings, "--store path" and "--store=path", must work, also after unrelated options.
    // A flag at the end with no value falls back to the default path.
    for (auto& c : cases)
        EXPECT_EQ(PrefsPathFromArgs(static_cast<int>(c.args.size()), c.args.data(), "hypercasual"), c.expected);
    ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored as the XDG rules say
    ::setenv("HOME", "/home/player", 1);
    // With the relative folder ignored, the path is built from HOME and the standard .local/share
    // below it.
    EXPECT_EQ(DefaultPrefsPath("hc"), fs::path("/home/player/.local/share/hc/prefs.sqlite"));
}

TEST(PlayerPrefs, UsesTheInstalledStore) {
    PlayerPrefs::Use(PrefsStore::InMemory());
    PlayerPrefs::SetInt("CurrentLevelNumber", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevelNumber"), 3);
    // Installing a second, empty store makes the key disappear, which shows that PlayerPrefs keeps
    // no values of its own between stores.
    PlayerPrefs::Use(PrefsStore::InMemory());
    EXPECT_FALSE(PlayerPrefs::HasKey("CurrentLevelNumber"));
}
