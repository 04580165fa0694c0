#pragma once
// The persistent key-value store: integers and strings under case-sensitive string keys, one
// SQLite file per user (table prefs(key TEXT PRIMARY KEY, value); integers as INTEGER, strings as
// TEXT). Every write is its own committed transaction in WAL mode, so a process killed right after
// a write finds the value on the next start and never a damaged file.
// In the browser the same class keeps its values in window.localStorage (see PrefsValue.h for the
// layout); every write there is synchronous and durable at once.
// Writes that belong together (a purchase: the money and what it bought) go in one
// PrefsStore::Transaction: they reach the store together or not at all, on both backends (SQLite's
// own transaction; a journal in the browser, see JournaledStorage.h).
//   PrefsStore   one open store (a file or memory). Reads of a missing key, or of a key that holds
//                the other type, return the caller's default.
//   PlayerPrefs  the process-wide store the game uses (see the bottom of this file).
// Opening checks the file's integrity and its table. A file that is not a database, a damaged one
// or one whose table has another shape is renamed aside with a ".damaged-<n>" suffix and every row
// that can still be read goes into a fresh store (the later of two rows with one key wins), with a
// warning. A file that can be read but not written (file mode, read-only folder) is copied into
// memory with a warning that progress will not be saved. If no file can be read at all the store
// runs in memory and logs an error.
// A write the file refuses (disk full, quota, another process holding it) never throws: the store
// warns once, keeps the value (reads see it) and lands it with the next write or Save(); the file
// keeps its last committed state meanwhile. A second process on the same file waits for it briefly.
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class PrefsStore {
public:
    // Opens (or creates) the store in `file`, creating missing parent folders.
    static std::unique_ptr<PrefsStore> OpenFile(const std::filesystem::path& file);
    // A store that lives only as long as the object (for tests and as a last resort).
    static std::unique_ptr<PrefsStore> InMemory();

    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes are already committed; this also folds the write-ahead log into the main file.
    void Save();

    // While one lives, the store's writes wait and reads see them; Commit() lands them all at once.
    // Ending without Commit (an exception on the way) drops them. Transactions nest: inner ones
    // join the outermost, which lands everything only if none of them was dropped. A commit that
    // fails is logged and lands nothing. Commit() says whether the writes landed; an inner one
    // answers true, since its writes wait for the outermost, and an outermost one committed while
    // inner ones are still open answers false (the last one to end decides).
    class Transaction {
    public:
        explicit Transaction(PrefsStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        bool Commit();

    private:
        bool End(bool commit);
        PrefsStore& _store;
        bool _outermost;
        bool _ended = false;
        bool _landed = false;
    };
    bool InTransaction() const { return _openTransactions > 0; }

    // The file behind the store; empty in memory (also after falling back to memory).
    const std::filesystem::path& path() const { return _path; }
    bool inMemory() const { return _path.empty(); }
    // Where a damaged file was moved on opening, if that happened.
    const std::optional<std::filesystem::path>& movedAsideTo() const { return _movedAside; }
    // How many writes (sets and deletes) callers have asked of the store since it was opened.
    std::uint64_t writeCount() const { return _writes; }

private:
    // The storage behind the store: an SQLite database on the desktop (SqlitePrefsStore.cpp),
    // window.localStorage or a map in the browser (LocalStoragePrefsStore.cpp).
    struct Impl;
    PrefsStore();
    // The backend's side of the outermost transaction; Finish says whether a commit landed.
    void BeginTransaction();
    bool FinishTransaction(bool commit);

    std::unique_ptr<Impl> _impl;
    std::filesystem::path _path;
    std::optional<std::filesystem::path> _movedAside;
    int _openTransactions = 0;
    std::uint64_t _writes = 0;
    bool _transactionDropped = false;
};

// The default location of the store: $XDG_DATA_HOME/<app>/prefs.sqlite, else
// ~/.local/share/<app>/prefs.sqlite, else ./<app>-prefs.sqlite when no home is known. In the
// browser it is just <app>, the namespace of the store's localStorage keys.
std::filesystem::path DefaultPrefsPath(std::string_view appName);
// The store file for a run: the value of "--store FILE" (or "--store=FILE") among the arguments
// if given, else DefaultPrefsPath(appName).
std::filesystem::path PrefsPathFromArgs(int argc, const char* const* argv, std::string_view appName);

// The process-wide store. Until Use() is called it is an in-memory store.
namespace PlayerPrefs {
void Use(std::unique_ptr<PrefsStore> store);
PrefsStore& Store();

inline int GetInt(std::string_view key, int defaultValue = 0) { return Store().GetInt(key, defaultValue); }
inline std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
    return Store().GetString(key, defaultValue);
}
inline void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
inline void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
inline bool HasKey(std::string_view key) { return Store().HasKey(key); }
inline void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
inline void DeleteAll() { Store().DeleteAll(); }
inline void Save() { Store().Save(); }
}  // namespace PlayerPrefs

}  // namespace platform
