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

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>

namespace tbx::platform {

namespace {

// An open key's connection and what it was opened for.
struct Link {
    sqlite3* db = nullptr;
    std::string path; // the key's
    RegistryAccess access = RegistryAccess::kRead;
    std::string file; // the database's
    // Until when SQLite's busy handler waits for another process's lock.
    std::chrono::steady_clock::time_point waitUntil;
};

// How long a key waits for another process's store before it counts as not openable, when
// its caller sets no limit.
constexpr std::chrono::milliseconds kDefaultWait{5000};
constexpr std::chrono::milliseconds kBusyStep{5};

// SQLite asks again and again while another connection holds the lock: sleep a little and
// retry until the key's limit, then give up (SQLITE_BUSY).
int waitWhileBusy(void* context, int) {
    const auto& until = *static_cast<const std::chrono::steady_clock::time_point*>(context);
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return 0;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(kBusyStep, until - now));
    return 1;
}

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

bool isBusy(sqlite3* db) { return (sqlite3_extended_errcode(db) & 0xFF) == SQLITE_BUSY; }

// The connection's db opened inside its transaction with the key checked; false with db
// null otherwise, and lockedOut set when another process held the lock past the limit.
bool connect(Link& c, bool creating, bool& lockedOut) {
    lockedOut = false;
    if (c.file.empty()) return false;
    c.db = takeIdleConnection(c.file);
    if (c.db == nullptr) {
        const int flags = SQLITE_OPEN_READWRITE | (creating ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(c.file.c_str(), &c.db, flags, nullptr) != SQLITE_OK) {
            sqlite3_close(c.db);
            c.db = nullptr;
            return false;
        }
    }
    // Another process's store holds the lock for milliseconds; wait for it, up to the limit.
    sqlite3_busy_handler(c.db, waitWhileBusy, &c.waitUntil);
    // SQLite opens a file the user may not write for reading only; for a store that is a key
    // that cannot be opened, not one whose writes are silently lost.
    if (c.access == RegistryAccess::kStore && sqlite3_db_readonly(c.db, "main") == 1) {
        sqlite3_close(c.db);
        c.db = nullptr;
        return false;
    }
    const char* begin = c.access == RegistryAccess::kStore ? "BEGIN IMMEDIATE" : "BEGIN";
    if (execute(c.db, begin) && (!creating || makeKey(c.db, c.path)) && keyExists(c.db, c.path))
        return true;
    lockedOut = isBusy(c.db);
    sqlite3_close(c.db); // rolls back what was begun
    c.db = nullptr;
    return false;
}

// Gives an idle connection back to the pool without the busy handler of its last key.
void keepIdle(Link& c) {
    sqlite3_busy_handler(c.db, nullptr, nullptr);
    keepIdleConnection(c.file, c.db);
    c.db = nullptr;
}

std::chrono::steady_clock::time_point limitOf(RegistryWaitLimit until) {
    return until ? *until : std::chrono::steady_clock::now() + kDefaultWait;
}

} // namespace

struct RegistryKey::Connection : Link {};

RegistryKey::RegistryKey() = default;

RegistryKey::~RegistryKey() { close(); }

bool RegistryKey::open(std::string_view path, RegistryAccess access, RegistryWaitLimit until) {
    close();
    auto connection = std::make_unique<Connection>();
    connection->path = path;
    connection->access = access;
    connection->file = databaseFile(false);
    connection->waitUntil = limitOf(until);
    if (!connect(*connection, false, lockedOut_)) return false;
    connection_ = std::move(connection);
    return true;
}

bool RegistryKey::create(std::string_view path, RegistryWaitLimit until) {
    close();
    auto connection = std::make_unique<Connection>();
    connection->path = path;
    connection->access = RegistryAccess::kStore;
    connection->file = databaseFile(true);
    connection->waitUntil = limitOf(until);
    if (!connect(*connection, true, lockedOut_)) return false;
    connection_ = std::move(connection);
    return true;
}

bool RegistryKey::close() {
    if (!connection_) return true;
    sqlite3* db = connection_->db;
    // A commit that cannot be made (the disk, or readers that never let go) drops the writes.
    const bool committed = execute(db, "COMMIT");
    if (!committed) execute(db, "ROLLBACK");
    // Only a connection left outside any transaction may serve the next key.
    if (sqlite3_get_autocommit(db) != 0)
        keepIdle(*connection_);
    else
        sqlite3_close(db);
    connection_.reset();
    return committed;
}

void RegistryKey::discard() {
    if (!connection_) return;
    sqlite3* db = connection_->db;
    execute(db, "ROLLBACK");
    if (sqlite3_get_autocommit(db) != 0)
        keepIdle(*connection_);
    else
        sqlite3_close(db); // closing rolls back whatever is left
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

std::string registryLocation() {
    const std::string folder = registryFolder();
    return folder.empty()
               ? std::string("the registry (no data folder: XDG_DATA_HOME and HOME unset)")
               : folder + "/registry.sqlite3";
}

} // namespace tbx::platform
