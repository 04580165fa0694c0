// The desktop store: one SQLite file (see PrefsStore.h).
#include "platform/store/PrefsStore.h"

#include <sqlite3.h>

#include <fmt/format.h>
#include <limits>
#include <system_error>

#include "platform/Log.h"

namespace platform {
namespace {

constexpr const char* kLogPrefix = "[Store]";

// Binds text so that an empty view becomes '' and never NULL.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT);
}

// Resets a statement when the scope ends, so a read or write never leaves one half-stepped.
struct StatementReset {
    sqlite3_stmt* statement;
    ~StatementReset() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

bool IsDamageCode(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The first free "<file>.damaged-<n>".
std::filesystem::path AsidePath(const std::filesystem::path& file) {
    for (int n = 1;; ++n) {
        std::filesystem::path candidate = file;
        candidate += fmt::format(".damaged-{}", n);
        std::error_code ec;
        if (!std::filesystem::exists(candidate, ec)) return candidate;
    }
}

}  // namespace

struct PrefsStore::Impl {
    ~Impl() { CloseDatabase(); }
    bool OpenDatabase(const std::string& file);
    void CloseDatabase();
    // Runs a one-statement write in its own transaction; logs failures.
    void Write(sqlite3_stmt* statement, std::string_view what, std::string_view key);
    sqlite3_stmt* Prepare(const char* sql);

    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    bool _inTransaction = false;
    // A write failed since the last transaction began: inside one, the whole transaction is dropped.
    bool _transactionFailed = false;
    struct Failure {
        std::string message;
        bool damaged = false;  // the file is not a readable store of ours (not a failure to reach it)
    } _failure;
};

PrefsStore::PrefsStore() : _impl(std::make_unique<Impl>()) {}
PrefsStore::~PrefsStore() = default;


void PrefsStore::Impl::CloseDatabase() {
    for (auto** statement : {&_select, &_upsert, &_delete, &_deleteAll}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

sqlite3_stmt* PrefsStore::Impl::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        if (_failure.message.empty()) _failure.message = sqlite3_errmsg(_db);
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

bool PrefsStore::Impl::OpenDatabase(const std::string& file) {
    _failure = {};
    auto fail = [&](std::string what, bool damaged) {
        int code = _db ? sqlite3_extended_errcode(_db) : SQLITE_ERROR;
        std::string detail = !_failure.message.empty() ? _failure.message : _db ? sqlite3_errmsg(_db) : "no database";
        _failure.message = fmt::format("{}: {}", what, detail);
        _failure.damaged = damaged || IsDamageCode(code);
        CloseDatabase();
        return false;
    };

    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(file.c_str(), &_db, flags, nullptr) != SQLITE_OK) return fail("open", false);
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, 200);

    std::string check;
    auto collect = [](void* out, int columns, char** values, char**) {
        if (columns > 0 && values[0]) *static_cast<std::string*>(out) += values[0];
        return 0;
    };
    if (sqlite3_exec(_db, "PRAGMA quick_check", collect, &check, nullptr) != SQLITE_OK)
        return fail("integrity check", false);
    if (check != "ok") {
        _failure.message = fmt::format("integrity check: {}", check);
        _failure.damaged = true;
        CloseDatabase();
        return false;
    }
    if (sqlite3_exec(_db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value)", nullptr, nullptr,
                     nullptr) != SQLITE_OK)
        return fail("create table", false);

    _select = Prepare("SELECT value FROM prefs WHERE key = ?1");
    _upsert = Prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    _delete = Prepare("DELETE FROM prefs WHERE key = ?1");
    _deleteAll = Prepare("DELETE FROM prefs");
    // A table of our name with other columns is not our store.
    if (!_select || !_upsert || !_delete || !_deleteAll) return fail("prepare", true);

    // Checked before the journal mode changes, so a file moved aside keeps its bytes. WAL keeps
    // every committed write in the log file until it is checkpointed; a killed process loses
    // nothing that was committed. NORMAL sync is safe against crashes of the process.
    if (sqlite3_exec(_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("journal mode", false);
    if (sqlite3_exec(_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("synchronous", false);
    return true;
}

std::unique_ptr<PrefsStore> PrefsStore::InMemory() {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    if (!store->_impl->OpenDatabase(":memory:"))
        Debug::LogError(fmt::format("{} cannot create an in-memory store ({})", kLogPrefix, store->_impl->_failure.message));
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

    std::unique_ptr<PrefsStore> store(new PrefsStore());
    store->_path = file;
    if (store->_impl->OpenDatabase(file.string())) return store;

    if (store->_impl->_failure.damaged && std::filesystem::exists(file, ec)) {
        auto aside = AsidePath(file);
        std::filesystem::rename(file, aside, ec);
        if (!ec) {
            // The log files belong to the damaged file; a fresh database must not replay them.
            for (const char* suffix : {"-wal", "-shm"}) {
                std::filesystem::path sidecar = file, sidecarAside = aside;
                sidecar += suffix;
                sidecarAside += suffix;
                std::error_code ignored;
                if (std::filesystem::exists(sidecar, ignored)) std::filesystem::rename(sidecar, sidecarAside, ignored);
            }
            Debug::LogWarning(fmt::format("{} '{}' is damaged ({}); moved it to '{}' and started a fresh store",
                                          kLogPrefix, file.string(), store->_impl->_failure.message, aside.string()));
            store->_movedAside = aside;
            if (store->_impl->OpenDatabase(file.string())) return store;
        }
    }
    Debug::LogError(fmt::format("{} cannot open '{}' ({}); keeping settings in memory for this run", kLogPrefix,
                                file.string(), store->_impl->_failure.message));
    auto fallback = InMemory();
    fallback->_movedAside = store->_movedAside;
    return fallback;
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    if (!_impl->_select) return defaultValue;
    StatementReset reset{_impl->_select};
    BindText(_impl->_select, 1, key);
    int rc = sqlite3_step(_impl->_select);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(_impl->_select, 0) != SQLITE_INTEGER) return defaultValue;
        auto value = sqlite3_column_int64(_impl->_select, 0);
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return defaultValue;
        return static_cast<int>(value);
    }
    if (rc != SQLITE_DONE)
        Debug::LogError(fmt::format("{} reading '{}' failed: {}", kLogPrefix, key, sqlite3_errmsg(_impl->_db)));
    return defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    if (!_impl->_select) return std::string(defaultValue);
    StatementReset reset{_impl->_select};
    BindText(_impl->_select, 1, key);
    int rc = sqlite3_step(_impl->_select);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(_impl->_select, 0) != SQLITE_TEXT) return std::string(defaultValue);
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_impl->_select, 0));
        int size = sqlite3_column_bytes(_impl->_select, 0);
        return std::string(text ? text : "", static_cast<std::size_t>(size));
    }
    if (rc != SQLITE_DONE)
        Debug::LogError(fmt::format("{} reading '{}' failed: {}", kLogPrefix, key, sqlite3_errmsg(_impl->_db)));
    return std::string(defaultValue);
}

bool PrefsStore::HasKey(std::string_view key) const {
    if (!_impl->_select) return false;
    StatementReset reset{_impl->_select};
    BindText(_impl->_select, 1, key);
    return sqlite3_step(_impl->_select) == SQLITE_ROW;
}

void PrefsStore::Impl::Write(sqlite3_stmt* statement, std::string_view what, std::string_view key) {
    StatementReset reset{statement};
    if (_inTransaction) {
        // Some failures end the transaction by themselves; a later write must not then commit alone.
        if (_transactionFailed || sqlite3_get_autocommit(_db)) {
            _transactionFailed = true;
            return;
        }
    }
    // Outside an explicit transaction each statement commits on its own.
    if (sqlite3_step(statement) != SQLITE_DONE) {
        Debug::LogError(fmt::format("{} {} '{}' failed: {}", kLogPrefix, what, key, sqlite3_errmsg(_db)));
        _transactionFailed = true;
    }
}

void PrefsStore::BeginTransaction() {
    _impl->_transactionFailed = false;
    if (!_impl->_db) return;
    if (sqlite3_exec(_impl->_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Debug::LogError(fmt::format("{} cannot begin a transaction ({}); its writes land one by one", kLogPrefix,
                                    sqlite3_errmsg(_impl->_db)));
        return;
    }
    _impl->_inTransaction = true;
}

bool PrefsStore::FinishTransaction(bool commit) {
    // Without a transaction the writes went one by one: the commit landed if every one of them did.
    if (!_impl->_inTransaction) return commit && !_impl->_transactionFailed;
    _impl->_inTransaction = false;
    if (commit && _impl->_transactionFailed)
        Debug::LogError(fmt::format("{} a write of a transaction failed; none of its writes was stored", kLogPrefix));
    else if (commit && sqlite3_exec(_impl->_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    else if (commit)
        Debug::LogError(fmt::format("{} committing a transaction failed ({}); none of its writes was stored", kLogPrefix,
                                    sqlite3_errmsg(_impl->_db)));
    if (!sqlite3_get_autocommit(_impl->_db)) sqlite3_exec(_impl->_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void PrefsStore::SetInt(std::string_view key, int value) {
    if (!_impl->_upsert) return;
    BindText(_impl->_upsert, 1, key);
    sqlite3_bind_int64(_impl->_upsert, 2, value);
    _impl->Write(_impl->_upsert, "writing", key);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    if (!_impl->_upsert) return;
    BindText(_impl->_upsert, 1, key);
    BindText(_impl->_upsert, 2, value);
    _impl->Write(_impl->_upsert, "writing", key);
}

void PrefsStore::DeleteKey(std::string_view key) {
    if (!_impl->_delete) return;
    BindText(_impl->_delete, 1, key);
    _impl->Write(_impl->_delete, "deleting", key);
}

void PrefsStore::DeleteAll() {
    if (!_impl->_deleteAll) return;
    _impl->Write(_impl->_deleteAll, "deleting", "*");
}

void PrefsStore::Save() {
    if (!_impl->_db || inMemory()) return;
    int rc = sqlite3_wal_checkpoint_v2(_impl->_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        Debug::LogWarning(fmt::format("{} checkpoint failed: {}", kLogPrefix, sqlite3_errmsg(_impl->_db)));
}

}  // namespace platform
