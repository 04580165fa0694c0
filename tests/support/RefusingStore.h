#pragma once
// A store file that refuses the writes of one key, as a full or failing disk would: a trigger added
// through a connection of its own aborts every write of that key. Native only (SQLite). The file
// and its log files are removed at the end.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace hc_test {

class RefusingStoreFile {
public:
    explicit RefusingStoreFile(const std::string& name)
        : path(std::filesystem::temp_directory_path() /
               ("hc_refusing_" + std::to_string(::getpid()) + "_" + name + ".sqlite")) {
        Remove();
    }
    ~RefusingStoreFile() { Remove(); }
    RefusingStoreFile(const RefusingStoreFile&) = delete;
    RefusingStoreFile& operator=(const RefusingStoreFile&) = delete;

    // From now on every write of `key` fails; an empty key takes every write again. The store must
    // have been opened on `path` (it makes the table).
    void Refuse(const std::string& key) const {
        std::string sql = "DROP TRIGGER IF EXISTS hc_refuse;";
        if (!key.empty())
            sql += "CREATE TRIGGER hc_refuse BEFORE INSERT ON prefs WHEN NEW.key = '" + key +
                   "' BEGIN SELECT RAISE(ABORT, 'the disk is full'); END;";
        sqlite3* db = nullptr;
        const bool done = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                          sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        if (!done) throw std::runtime_error("cannot set up the refusing store " + path.string());
    }

    const std::filesystem::path path;

private:
    void Remove() const {
        std::error_code ignored;
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix, ignored);
    }
};

}  // namespace hc_test
