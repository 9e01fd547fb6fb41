// The registry on Linux: one SQLite database per user,
// $XDG_DATA_HOME/tamborix/registry.sqlite3 (or ~/.local/share/tamborix/registry.sqlite3).
// A machine-wide file would be writable by root alone; the user's data folder is shared by
// every instance and host that user runs, which is what the registry gives on its own platform.
//
//   registry_keys(path TEXT PRIMARY KEY)
//   registry_values(key TEXT NOT NULL, name TEXT NOT NULL, data TEXT NOT NULL, UNIQUE(key, name))
//
// Values enumerate in rowid order, the order they were first written. Each open key is its own
// connection inside one transaction (a connection of an earlier key, kept idle, when there is
// one), so keys on several threads share nothing; a store's
// transaction is BEGIN IMMEDIATE, which takes the database's write lock up front: a second store
// waits for the first to commit before it reads anything, so both never scan the same values.
#include "platform/registry/registry_key.h"

#include "platform/registry/sqlite_connection_pool.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace tbx::platform {

struct RegistryKey::Connection {
    sqlite3* db;
    std::string path; // the key's
    RegistryAccess access;
    std::string file; // the database's
};

namespace {

// How long a key waits for another process's store before it counts as not openable.
constexpr int kBusyTimeoutMs = 5000;

// $XDG_DATA_HOME/tamborix, else $HOME/.local/share/tamborix; empty when neither is absolute.
std::string registryFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') return std::string(dataHome) + "/tamborix";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/tamborix";
    return {};
}

// Makes the folder and its missing parents, private to the user as data folders are.
bool makeFolders(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        struct stat existing;
        if (::mkdir(part.c_str(), 0700) != 0 &&
            (::stat(part.c_str(), &existing) != 0 || !S_ISDIR(existing.st_mode))) {
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}

// A prepared statement; values only ever reach SQLite as bound parameters.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
            statement_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }

    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool bind(int index, std::string_view text) {
        // A null pointer would bind SQL NULL instead of the empty text.
        const char* bytes = text.data() != nullptr ? text.data() : "";
        return statement_ != nullptr &&
               sqlite3_bind_text64(statement_, index, bytes, text.size(), SQLITE_TRANSIENT,
                                   SQLITE_UTF8) == SQLITE_OK;
    }
    // SQLITE_ROW, SQLITE_DONE or an error
    int step() { return statement_ != nullptr ? sqlite3_step(statement_) : SQLITE_ERROR; }
    // Column text of the current row; false when SQLite ran out of memory converting it.
    bool column(int index, std::string_view& text) {
        const auto* bytes = sqlite3_column_text(statement_, index);
        const int length = sqlite3_column_bytes(statement_, index);
        if (bytes == nullptr) {
            text = {};
            return sqlite3_errcode(db_) != SQLITE_NOMEM;
        }
        text = std::string_view(reinterpret_cast<const char*>(bytes), std::size_t(length));
        return true;
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

bool execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool makeKey(sqlite3* db, std::string_view path) {
    if (!execute(db, "CREATE TABLE IF NOT EXISTS registry_keys(path TEXT PRIMARY KEY)") ||
        !execute(db, "CREATE TABLE IF NOT EXISTS registry_values(key TEXT NOT NULL, "
                     "name TEXT NOT NULL, data TEXT NOT NULL, UNIQUE(key, name))")) {
        return false;
    }
    Statement insert(db, "INSERT OR IGNORE INTO registry_keys(path) VALUES(?1)");
    return insert.bind(1, path) && insert.step() == SQLITE_DONE;
}

// Also the first read of the file: one that is not a database, or damaged, fails here.
bool keyExists(sqlite3* db, std::string_view path) {
    Statement select(db, "SELECT 1 FROM registry_keys WHERE path = ?1");
    return select.bind(1, path) && select.step() == SQLITE_ROW;
}

// The database file's path; empty when there is no usable folder.
std::string databaseFile(bool creating) {
    const std::string folder = registryFolder();
    if (folder.empty() || (creating && !makeFolders(folder))) return {};
    return folder + "/registry.sqlite3";
}

// An open connection inside its transaction with the key checked, or null.
sqlite3* connect(const std::string& file, std::string_view path, RegistryAccess access,
                 bool creating) {
    if (file.empty()) return nullptr;
    sqlite3* db = takeIdleConnection(file);
    if (db == nullptr) {
        const int flags = SQLITE_OPEN_READWRITE | (creating ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return nullptr;
        }
        // Another process's store holds the lock for milliseconds; wait for it instead of failing.
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
    }
    // SQLite opens a file the user may not write for reading only; for a store that is a key
    // that cannot be opened, not one whose writes are silently lost.
    if (access == RegistryAccess::kStore && sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close(db);
        return nullptr;
    }
    const char* begin = access == RegistryAccess::kStore ? "BEGIN IMMEDIATE" : "BEGIN";
    if (execute(db, begin) && (!creating || makeKey(db, path)) && keyExists(db, path)) return db;
    sqlite3_close(db); // rolls back what was begun
    return nullptr;
}

} // namespace

RegistryKey::RegistryKey() = default;

RegistryKey::~RegistryKey() { close(); }

bool RegistryKey::open(std::string_view path, RegistryAccess access) {
    close();
    std::string file = databaseFile(false);
    sqlite3* db = connect(file, path, access, false);
    if (db == nullptr) return false;
    connection_.reset(new Connection{db, std::string(path), access, std::move(file)});
    return true;
}

bool RegistryKey::create(std::string_view path) {
    close();
    std::string file = databaseFile(true);
    sqlite3* db = connect(file, path, RegistryAccess::kStore, true);
    if (db == nullptr) return false;
    connection_.reset(
        new Connection{db, std::string(path), RegistryAccess::kStore, std::move(file)});
    return true;
}

void RegistryKey::close() {
    if (!connection_) return;
    sqlite3* db = connection_->db;
    // A commit that cannot be made (the disk, or readers that never let go) drops the writes.
    if (!execute(db, "COMMIT")) execute(db, "ROLLBACK");
    // Only a connection left outside any transaction may serve the next key.
    if (sqlite3_get_autocommit(db) != 0)
        keepIdleConnection(connection_->file, db);
    else
        sqlite3_close(db);
    connection_.reset();
}

bool RegistryKey::enumerateValues(const ValueVisitor& visit) {
    if (!connection_) return false;
    Statement select(connection_->db,
                     "SELECT name, data FROM registry_values WHERE key = ?1 ORDER BY rowid");
    if (!select.bind(1, connection_->path)) return false;
    for (;;) {
        const int result = select.step();
        if (result == SQLITE_DONE) return true;
        std::string_view name;
        std::string_view data;
        if (result != SQLITE_ROW || !select.column(0, name) || !select.column(1, data)) {
            return false;
        }
        if (!visit(name, data)) return true;
    }
}

bool RegistryKey::readValue(std::string_view name, std::string& data) {
    if (!connection_) return false;
    Statement select(connection_->db,
                     "SELECT data FROM registry_values WHERE key = ?1 AND name = ?2");
    std::string_view text;
    if (!select.bind(1, connection_->path) || !select.bind(2, name) ||
        select.step() != SQLITE_ROW || !select.column(0, text)) {
        return false;
    }
    data.assign(text);
    return true;
}

bool RegistryKey::writeValue(std::string_view name, std::string_view data) {
    if (!connection_ || connection_->access != RegistryAccess::kStore) return false;
    // An upsert keeps the row, and so the value's place in the enumeration.
    Statement insert(connection_->db,
                     "INSERT INTO registry_values(key, name, data) VALUES(?1, ?2, ?3) "
                     "ON CONFLICT(key, name) DO UPDATE SET data = excluded.data");
    return insert.bind(1, connection_->path) && insert.bind(2, name) && insert.bind(3, data) &&
           insert.step() == SQLITE_DONE;
}

} // namespace tbx::platform
