// The desktop store: one SQLite file (see PrefsStore.h).
//   Opening: the file gets a full integrity check and a check of the table's shape. A file that
//     fails either is repaired: every row that can still be read (by scanning the table itself,
//     from both ends, never through its possibly damaged index) goes into a fresh file, the old one
//     is moved aside. A file that can be read but not written is copied into memory.
//   Writing: a write the file refuses (disk full, a file-size limit, another process holding the
//     file too long) is kept in memory and retried, in order and in one transaction, with the next
//     write or Save(); reads see it meanwhile. One warning per outage.
#include "platform/store/PrefsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <system_error>
#include <vector>
#include <fmt/format.h>

#include "platform/Log.h"

namespace platform {
namespace {

constexpr const char* kLogPrefix = "[Store]";
constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value)";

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

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct ValueFree {
    void operator()(sqlite3_value* value) const { sqlite3_value_free(value); }
};

Statement PrepareOnce(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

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

std::filesystem::path Sidecar(const std::filesystem::path& file, const char* suffix) {
    std::filesystem::path sidecar = file;
    sidecar += suffix;
    return sidecar;
}

// Why the store cannot be written, or nothing. SQLite needs the folder too (for its log files).
std::optional<std::string> WhyNotWritable(const std::filesystem::path& file) {
    std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0)
        return fmt::format("its folder is not writable: {}", std::strerror(errno));
    for (const auto& path : {file, Sidecar(file, "-wal"), Sidecar(file, "-shm")}) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
            return fmt::format("'{}' is not writable: {}", path.filename().string(), std::strerror(errno));
    }
    return std::nullopt;
}

// A "file:" URI for a read-only open; `extra` adds query parameters.
std::string ReadOnlyUri(const std::filesystem::path& file, std::string_view extra) {
    std::string uri = "file:";
    for (char ch : std::filesystem::absolute(file).string()) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '%' || c == '?' || c == '#' || c <= ' ' || c >= 0x7f)
            uri += fmt::format("%{:02X}", c);
        else
            uri += ch;
    }
    uri += "?mode=ro";
    uri += extra;
    return uri;
}

// The rows of every result joined with "; " (the first column), or the error.
int CollectText(sqlite3* db, const char* sql, std::string& out) {
    auto collect = [](void* target, int columns, char** values, char**) {
        auto& text = *static_cast<std::string*>(target);
        if (columns > 0 && values[0]) {
            if (!text.empty()) text += "; ";
            text += values[0];
        }
        return 0;
    };
    return sqlite3_exec(db, sql, collect, &out, nullptr);
}

// What is wrong with the prefs table's shape, or nothing when it is ours (or not there yet).
std::optional<std::string> SchemaProblem(sqlite3* db) {
    auto info = PrepareOnce(db, "SELECT name, type, pk FROM pragma_table_info('prefs')");
    if (!info) return fmt::format("its table cannot be read: {}", sqlite3_errmsg(db));
    std::string columns;
    bool ours = true;
    int count = 0;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        auto text = [&](int column) {
            auto* value = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), column));
            return std::string(value ? value : "");
        };
        std::string name = text(0), type = text(1);
        bool primary = sqlite3_column_int(info.get(), 2) != 0;
        columns += fmt::format("{}{}{}{}{}", columns.empty() ? "" : ", ", name, type.empty() ? "" : " ", type,
                               primary ? " PRIMARY KEY" : "");
        bool expected = count == 0 ? name == "key" && sqlite3_stricmp(type.c_str(), "TEXT") == 0 && primary
                                   : count == 1 && name == "value" && type.empty() && !primary;
        ours = ours && expected;
        ++count;
    }
    if (rc != SQLITE_DONE) return fmt::format("its table cannot be read: {}", sqlite3_errmsg(db));
    if (count == 0 || (ours && count == 2)) return std::nullopt;
    return fmt::format("its prefs table is ({}), not (key TEXT PRIMARY KEY, value)", columns);
}

// A row that could still be read, in the order it was written.
struct Row {
    std::int64_t order = 0;
    std::string key;
    std::unique_ptr<sqlite3_value, ValueFree> value;
};

// Every row of the prefs table that can still be read. The table is scanned itself, never through
// its index (which may be what is damaged); a scan stopped by damage is repeated from the other end
// to reach the rows behind it. A table without the columns key and value has nothing of ours.
std::vector<Row> ReadableRows(sqlite3* db) {
    std::vector<Row> rows;
    // Appends rows until the scan ends (true) or fails; a backward scan stops at `stopAt`, where the
    // forward one got to.
    auto scan = [&](const char* sql, std::optional<std::int64_t> stopAt) {
        Statement select = PrepareOnce(db, sql);
        if (!select) return false;
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
            std::int64_t order = sqlite3_column_int64(select.get(), 0);
            if (stopAt && order <= *stopAt) return true;
            if (sqlite3_column_type(select.get(), 1) == SQLITE_NULL) continue;
            auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
            Row row;
            row.order = order;
            row.key.assign(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 1)));
            row.value.reset(sqlite3_value_dup(sqlite3_column_value(select.get(), 2)));
            rows.push_back(std::move(row));
        }
        return rc == SQLITE_DONE;
    };
    constexpr const char* kForward = "SELECT rowid, key, value FROM prefs NOT INDEXED ORDER BY rowid";
    constexpr const char* kBackward = "SELECT rowid, key, value FROM prefs NOT INDEXED ORDER BY rowid DESC";
    if (scan(kForward, std::nullopt)) return rows;
    std::size_t forward = rows.size();
    std::optional<std::int64_t> reached;
    if (!rows.empty()) reached = rows.back().order;
    if (!scan(kBackward, reached) && rows.empty()) scan("SELECT 0, key, value FROM prefs", std::nullopt);  // no rowid
    std::reverse(rows.begin() + static_cast<std::ptrdiff_t>(forward), rows.end());
    return rows;
}

std::size_t DistinctKeys(const std::vector<Row>& rows) {
    std::map<std::string_view, bool> keys;
    for (const auto& row : rows) keys[row.key] = true;
    return keys.size();
}

// One write as the store keeps it while the file refuses it.
struct PendingWrite {
    enum class Kind { Int, Text, Delete, DeleteAll };
    Kind kind = Kind::Int;
    std::string key;
    std::int64_t number = 0;
    std::string text;
};

}  // namespace

struct PrefsStore::Impl {
    ~Impl() { CloseDatabase(); }
    // Takes over an open connection: creates the table if missing and prepares the statements.
    bool Attach(Connection db, bool isFile);
    void CloseDatabase();
    sqlite3_stmt* Prepare(const char* sql);
    // Stores rows read from a damaged or read-only file, the later of two rows with one key winning.
    bool InsertRows(const std::vector<Row>& rows);

    // Runs one write: inside a transaction as part of it, else on its own (after the writes still
    // waiting, in one transaction with them). A refused write waits for the next chance.
    void Write(const PendingWrite& write);
    bool Apply(const PendingWrite& write);
    // Lands the waiting writes in one transaction; true when none is left.
    bool Flush();
    void Wait(PendingWrite write);
    void Refused(std::vector<PendingWrite> writes, std::string_view error);
    // A waiting write for `key`: the write, nothing when none waits. `cleared` says whether a
    // DeleteAll waits (so every key without its own waiting write reads as absent).
    const PendingWrite* Waiting(std::string_view key, bool& cleared) const;

    sqlite3* _db = nullptr;
    std::string _file;  // for messages
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    bool _inTransaction = false;
    // A write failed since the last transaction began: the whole transaction is dropped.
    bool _transactionFailed = false;
    std::vector<PendingWrite> _waiting;  // refused by the file, the latest per key
    // What the open transaction wrote: those keys no longer read from (nor land) their waiting writes.
    std::vector<std::string> _transactionKeys;
    bool _transactionClearedAll = false;
    bool _warnedRefused = false;
    std::string _prepareError;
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
        if (_prepareError.empty()) _prepareError = sqlite3_errmsg(_db);
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

bool PrefsStore::Impl::Attach(Connection db, bool isFile) {
    CloseDatabase();
    _db = db.release();
    _prepareError.clear();
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, 200);
    if (sqlite3_exec(_db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
        _prepareError = sqlite3_errmsg(_db);
        CloseDatabase();
        return false;
    }
    _select = Prepare("SELECT value FROM prefs WHERE key = ?1");
    _upsert =
        Prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    _delete = Prepare("DELETE FROM prefs WHERE key = ?1");
    _deleteAll = Prepare("DELETE FROM prefs");
    if (!_select || !_upsert || !_delete || !_deleteAll) {
        CloseDatabase();
        return false;
    }
    if (!isFile) return true;
    // WAL keeps every committed write in the log file until it is checkpointed; a killed process
    // loses nothing that was committed. NORMAL sync is safe against crashes of the process.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"}) {
        if (sqlite3_exec(_db, pragma, nullptr, nullptr, nullptr) != SQLITE_OK) {
            _prepareError = sqlite3_errmsg(_db);
            CloseDatabase();
            return false;
        }
    }
    return true;
}

bool PrefsStore::Impl::InsertRows(const std::vector<Row>& rows) {
    if (rows.empty()) return true;
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    bool ok = true;
    for (const auto& row : rows) {
        StatementReset reset{_upsert};
        BindText(_upsert, 1, row.key);
        sqlite3_bind_value(_upsert, 2, row.value.get());
        ok = ok && sqlite3_step(_upsert) == SQLITE_DONE;
    }
    if (ok && sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

namespace {

// How the file looked on opening.
struct Inspection {
    Connection db;
    std::optional<std::string> problem;      // damage or a foreign table shape: needs repair
    std::optional<std::string> notWritable;  // why it can only be read
    std::string openError;                   // set when it could not be read at all
};

Inspection Inspect(const std::filesystem::path& file) {
    Inspection result;
    result.notWritable = WhyNotWritable(file);
    // A read-only folder cannot take SQLite's shared-memory file; an immutable open reads the file
    // as it is (any log file beside it is then left out, which only a killed writer leaves behind).
    const bool writable = !result.notWritable;
    for (int attempt = writable ? 0 : 1; attempt < 3; ++attempt) {
        sqlite3* raw = nullptr;
        int rc = attempt == 0 ? sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
                              : sqlite3_open_v2(ReadOnlyUri(file, attempt == 1 ? "" : "&immutable=1").c_str(), &raw,
                                                SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        Connection db(raw);
        if (rc != SQLITE_OK) {
            result.openError = raw ? sqlite3_errmsg(raw) : "out of memory";
            continue;
        }
        sqlite3_extended_result_codes(raw, 1);
        sqlite3_busy_timeout(raw, 200);
        std::string check;
        rc = CollectText(raw, "PRAGMA integrity_check(1)", check);  // the first fault names the damage
        if (rc != SQLITE_OK && !IsDamageCode(sqlite3_extended_errcode(raw))) {
            // Not damage: the file cannot be reached this way (read-only, locked, gone).
            result.openError = sqlite3_errmsg(raw);
            int primary = sqlite3_extended_errcode(raw) & 0xff;
            if (attempt == 0 && (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN))
                result.notWritable = result.openError;
            else if (attempt == 0)
                break;
            continue;
        }
        if (rc != SQLITE_OK)
            result.problem = sqlite3_errmsg(raw);
        else if (check != "ok")
            result.problem = check;
        else
            result.problem = SchemaProblem(raw);
        result.openError.clear();
        result.db = std::move(db);
        return result;
    }
    return result;
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::InMemory() {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK || !store->_impl->Attach(std::move(db), false))
        Debug::LogError(fmt::format("{} cannot create an in-memory store ({})", kLogPrefix, store->_impl->_prepareError));
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

    Inspection inspection = Inspect(file);
    if (!inspection.db) {
        Debug::LogError(fmt::format("{} cannot open '{}' ({}); keeping settings in memory for this run", kLogPrefix,
                                    file.string(), inspection.openError));
        return InMemory();
    }
    if (!inspection.problem && !inspection.notWritable) {
        std::unique_ptr<PrefsStore> store(new PrefsStore());
        store->_path = file;
        store->_impl->_file = file.string();
        if (store->_impl->Attach(std::move(inspection.db), true)) return store;
        Debug::LogError(fmt::format("{} cannot open '{}' ({}); keeping settings in memory for this run", kLogPrefix,
                                    file.string(), store->_impl->_prepareError));
        return InMemory();
    }

    // From here on the store starts from the rows that can be read.
    std::vector<Row> rows = ReadableRows(inspection.db.get());
    inspection.db.reset();
    std::optional<std::filesystem::path> aside;
    if (inspection.problem && !inspection.notWritable) {
        aside = AsidePath(file);
        std::filesystem::rename(file, *aside, ec);
        if (ec) {
            inspection.notWritable = fmt::format("cannot move it aside: {}", ec.message());
            aside.reset();
        } else {
            // The log files belong to the damaged file; a fresh database must not replay them.
            for (const char* suffix : {"-wal", "-shm"}) {
                std::error_code ignored;
                if (std::filesystem::exists(Sidecar(file, suffix), ignored))
                    std::filesystem::rename(Sidecar(file, suffix), Sidecar(*aside, suffix), ignored);
            }
        }
    }

    std::unique_ptr<PrefsStore> store;
    if (!inspection.notWritable) {
        store.reset(new PrefsStore());
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        Connection db(raw);
        if (rc == SQLITE_OK && store->_impl->Attach(std::move(db), true) && store->_impl->InsertRows(rows)) {
            store->_path = file;
            store->_impl->_file = file.string();
        } else {
            inspection.notWritable = fmt::format("a fresh store cannot be made: {}", store->_impl->_prepareError);
            store.reset();
        }
    }
    if (!store) {
        store = InMemory();
        store->_impl->InsertRows(rows);
    }
    store->_movedAside = aside;

    std::size_t kept = DistinctKeys(rows);
    if (inspection.problem && aside)
        Debug::LogWarning(
            fmt::format("{} '{}' needs repair ({}); moved it to '{}' and kept its {} readable values in a "
                        "fresh store",
                        kLogPrefix, file.string(), *inspection.problem, aside->string(), kept));
    else if (inspection.problem)
        Debug::LogWarning(
            fmt::format("{} '{}' needs repair ({}) but cannot be written ({}); playing with its {} "
                        "readable values, progress will not be saved",
                        kLogPrefix, file.string(), *inspection.problem, *inspection.notWritable, kept));
    else
        Debug::LogWarning(
            fmt::format("{} '{}' cannot be written ({}); playing with its stored progress, but progress "
                        "will not be saved",
                        kLogPrefix, file.string(), *inspection.notWritable));
    return store;
}

const PendingWrite* PrefsStore::Impl::Waiting(std::string_view key, bool& cleared) const {
    cleared = false;
    // Inside a transaction, what it wrote (in the file already) is newer than what waits.
    if (_inTransaction && (_transactionClearedAll ||
                           std::find(_transactionKeys.begin(), _transactionKeys.end(), key) != _transactionKeys.end()))
        return nullptr;
    for (auto it = _waiting.rbegin(); it != _waiting.rend(); ++it) {
        if (it->kind == PendingWrite::Kind::DeleteAll) {
            cleared = true;
            return nullptr;
        }
        if (it->key == key) return &*it;
    }
    return nullptr;
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    bool cleared = false;
    if (const auto* waiting = _impl->Waiting(key, cleared))
        return waiting->kind == PendingWrite::Kind::Int ? static_cast<int>(waiting->number) : defaultValue;
    if (cleared || !_impl->_select) return defaultValue;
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
    bool cleared = false;
    if (const auto* waiting = _impl->Waiting(key, cleared))
        return waiting->kind == PendingWrite::Kind::Text ? waiting->text : std::string(defaultValue);
    if (cleared || !_impl->_select) return std::string(defaultValue);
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
    bool cleared = false;
    if (const auto* waiting = _impl->Waiting(key, cleared)) return waiting->kind != PendingWrite::Kind::Delete;
    if (cleared || !_impl->_select) return false;
    StatementReset reset{_impl->_select};
    BindText(_impl->_select, 1, key);
    return sqlite3_step(_impl->_select) == SQLITE_ROW;
}

bool PrefsStore::Impl::Apply(const PendingWrite& write) {
    sqlite3_stmt* statement = nullptr;
    switch (write.kind) {
        case PendingWrite::Kind::Int:
        case PendingWrite::Kind::Text:
            statement = _upsert;
            BindText(statement, 1, write.key);
            if (write.kind == PendingWrite::Kind::Int)
                sqlite3_bind_int64(statement, 2, write.number);
            else
                BindText(statement, 2, write.text);
            break;
        case PendingWrite::Kind::Delete:
            statement = _delete;
            BindText(statement, 1, write.key);
            break;
        case PendingWrite::Kind::DeleteAll: statement = _deleteAll; break;
    }
    StatementReset reset{statement};
    return sqlite3_step(statement) == SQLITE_DONE;
}

void PrefsStore::Impl::Wait(PendingWrite write) {
    // Only the latest write of a key matters; one that removes everything ends all before it.
    if (write.kind == PendingWrite::Kind::DeleteAll)
        _waiting.clear();
    else
        std::erase_if(_waiting, [&](const PendingWrite& w) {
            return w.kind != PendingWrite::Kind::DeleteAll && w.key == write.key;
        });
    _waiting.push_back(std::move(write));
}

void PrefsStore::Impl::Refused(std::vector<PendingWrite> writes, std::string_view error) {
    for (auto& write : writes) Wait(std::move(write));
    if (_warnedRefused) return;
    _warnedRefused = true;
    Debug::LogWarning(fmt::format("{} cannot save to '{}' ({}); the game goes on and saves again when it can", kLogPrefix,
                                  _file, error));
}

bool PrefsStore::Impl::Flush() {
    if (_waiting.empty()) return true;
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    // A write the file refuses for good (one key) must not hold up the others: it alone waits on.
    std::vector<PendingWrite> refused;
    for (const auto& write : _waiting)
        if (!Apply(write)) refused.push_back(write);
    if (sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    _waiting = std::move(refused);
    if (!_waiting.empty()) return false;
    _warnedRefused = false;
    Debug::Log(fmt::format("{} saved to '{}' again", kLogPrefix, _file));
    return true;
}

void PrefsStore::Impl::Write(const PendingWrite& write) {
    if (_inTransaction) {
        if (write.kind == PendingWrite::Kind::DeleteAll)
            _transactionClearedAll = true;
        else
            _transactionKeys.push_back(write.key);
        // Some failures end the transaction by themselves; a later write must not then commit alone.
        if (_transactionFailed || sqlite3_get_autocommit(_db)) {
            _transactionFailed = true;
            return;
        }
        if (!Apply(write)) {
            Debug::LogError(fmt::format("{} writing '{}' failed: {}", kLogPrefix, write.key, sqlite3_errmsg(_db)));
            _transactionFailed = true;
        }
        return;
    }
    if (!_waiting.empty()) {
        // With the writes still waiting, in one transaction.
        Wait(write);
        Flush();
        return;
    }
    if (!Apply(write)) Refused({write}, sqlite3_errmsg(_db));
}

void PrefsStore::BeginTransaction() {
    _impl->_transactionFailed = false;
    if (!_impl->_db) return;
    // Writes still waiting land first, on their own: one the file refuses for good must not take
    // every later transaction down with it.
    _impl->Flush();
    _impl->_transactionKeys.clear();
    _impl->_transactionClearedAll = false;
    _impl->_inTransaction = true;
    if (sqlite3_exec(_impl->_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Debug::LogError(fmt::format("{} cannot begin a transaction ({}); none of its writes will be stored", kLogPrefix,
                                    sqlite3_errmsg(_impl->_db)));
        _impl->_transactionFailed = true;
        return;
    }
}

bool PrefsStore::FinishTransaction(bool commit) {
    // Without a transaction the writes went one by one: the commit landed if every one of them did.
    if (!_impl->_inTransaction) return commit;  // no database: nothing to land
    _impl->_inTransaction = false;
    if (commit && !_impl->_transactionFailed &&
        sqlite3_exec(_impl->_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        // What it wrote is newer than anything still waiting for the same keys.
        if (_impl->_transactionClearedAll) _impl->_waiting.clear();
        for (const auto& key : _impl->_transactionKeys)
            std::erase_if(_impl->_waiting,
                          [&](const PendingWrite& w) { return w.kind != PendingWrite::Kind::DeleteAll && w.key == key; });
        if (_impl->_waiting.empty()) _impl->_warnedRefused = false;
        return true;
    }
    // A transaction lands whole or not at all, and says so: its caller undoes what it changed.
    if (commit && _impl->_transactionFailed)
        Debug::LogError(fmt::format("{} a write of a transaction failed; none of its writes was stored", kLogPrefix));
    else if (commit)
        Debug::LogError(fmt::format("{} committing a transaction failed ({}); none of its writes was stored", kLogPrefix,
                                    sqlite3_errmsg(_impl->_db)));
    if (!sqlite3_get_autocommit(_impl->_db)) sqlite3_exec(_impl->_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void PrefsStore::SetInt(std::string_view key, int value) {
    ++_writes;
    if (!_impl->_upsert) return;
    _impl->Write({PendingWrite::Kind::Int, std::string(key), value, {}});
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    ++_writes;
    if (!_impl->_upsert) return;
    _impl->Write({PendingWrite::Kind::Text, std::string(key), 0, std::string(value)});
}

void PrefsStore::DeleteKey(std::string_view key) {
    ++_writes;
    if (!_impl->_delete) return;
    _impl->Write({PendingWrite::Kind::Delete, std::string(key), 0, {}});
}

void PrefsStore::DeleteAll() {
    ++_writes;
    if (!_impl->_deleteAll) return;
    _impl->Write({PendingWrite::Kind::DeleteAll, {}, 0, {}});
}

void PrefsStore::Save() {
    if (!_impl->_db || inMemory()) return;
    if (!_impl->_inTransaction && !_impl->Flush()) return;
    int rc = sqlite3_wal_checkpoint_v2(_impl->_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        Debug::LogWarning(fmt::format("{} checkpoint failed: {}", kLogPrefix, sqlite3_errmsg(_impl->_db)));
}

}  // namespace platform
