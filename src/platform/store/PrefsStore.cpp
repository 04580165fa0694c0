// What both stores share: where the store lives by default and the process-wide store.
#include "platform/store/PrefsStore.h"

#include <cstdlib>

namespace platform {
namespace {

std::unique_ptr<PrefsStore> g_store;

}  // namespace

// _outermost is read from the count before the body raises it, so only a transaction opened while
// none is open gets true.
PrefsStore::Transaction::Transaction(PrefsStore& store) : _store(store), _outermost(store._openTransactions == 0) {
    if (_store._openTransactions++ == 0) {
        _store._transactionDropped = false;
        _store.BeginTransaction();
    }
}

PrefsStore::Transaction::~Transaction() {
    if (!_ended) End(false);
}

bool PrefsStore::Transaction::Commit() {
    if (!_ended) _landed = End(true);
    return _landed;
}

// Counts this transaction off; whichever ends last settles the backend's. With two open, the first
// End takes the count from 2 to 1 and returns early, the second reaches 0 and calls
// FinishTransaction.
bool PrefsStore::Transaction::End(bool commit) {
    _ended = true;
    // One dropped transaction spoils the whole group: the flag stays set until the next outermost
    // one begins.
    if (!commit) _store._transactionDropped = true;
    // An inner one has joined the outermost; the outermost cannot know yet while inner ones are open.
    if (--_store._openTransactions > 0) return commit && !_outermost;
    const bool wanted = !_store._transactionDropped;
    // Called even when nothing is wanted, so that the backend's transaction is closed and its
    // writes are dropped.
    return _store.FinishTransaction(wanted) && wanted;
}

std::filesystem::path DefaultPrefsPath(std::string_view appName) {
#if defined(__EMSCRIPTEN__)
    return std::filesystem::path(std::string(appName));
#else
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    if (base.empty()) return std::filesystem::path(std::string(appName) + "-prefs.sqlite");
    return base / std::string(appName) / "prefs.sqlite";
#endif
}

std::filesystem::path PrefsPathFromArgs(int argc, const char* const* argv, std::string_view appName) {
    constexpr std::string_view kFlag = "--store";
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == kFlag && i + 1 < argc && argv[i + 1]) return argv[i + 1];
        // Needs at least one character after the '=', so a bare "--store=" is passed over, as is a
        // "--store" with no argument after it.
        if (arg.size() > kFlag.size() + 1 && arg.substr(0, kFlag.size()) == kFlag && arg[kFlag.size()] == '=')
            return std::string(arg.substr(kFlag.size() + 1));
    }
    return DefaultPrefsPath(appName);
}

namespace PlayerPrefs {
// Destroys the previous store, so a reference taken earlier from Store() must not be used
// afterwards.
void Use(std::unique_ptr<PrefsStore> store) { g_store = std::move(store); }
PrefsStore& Store() {
    if (!g_store) g_store = PrefsStore::InMemory();
    return *g_store;
}
}  // namespace PlayerPrefs

}  // namespace platform
