#include "platform/registry/sqlite_connection_pool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <vector>

namespace tbx::platform {
namespace {

// As many keys as are ever open at once in practice: one per thread that uses them.
constexpr std::size_t kMaxIdle = 4;

struct IdleConnection {
    std::string path;
    dev_t device;
    ino_t inode;
    pid_t process; // a connection must not be used across a fork
    sqlite3* db;
};

// Closed when the process ends or the plug-in is unloaded.
struct IdleConnections : std::vector<IdleConnection> {
    ~IdleConnections() {
        for (const IdleConnection& entry : *this)
            if (entry.process == ::getpid()) sqlite3_close(entry.db);
    }
};

std::mutex poolMutex;
IdleConnections idle;

bool identify(const std::string& path, dev_t& device, ino_t& inode) {
    struct stat file;
    if (::stat(path.c_str(), &file) != 0) return false;
    device = file.st_dev;
    inode = file.st_ino;
    return true;
}

} // namespace

sqlite3* takeIdleConnection(const std::string& path) {
    dev_t device{};
    ino_t inode{};
    const bool exists = identify(path, device, inode);
    const std::lock_guard<std::mutex> lock(poolMutex);
    for (auto it = idle.begin(); it != idle.end(); ++it) {
        if (it->path != path) continue;
        IdleConnection entry = *it;
        idle.erase(it);
        // Inherited from a parent process: closing it here would drop that process's
        // file locks, so it is only forgotten.
        if (entry.process != ::getpid()) return nullptr;
        // A file replaced or removed since (a backup put back, say) is opened afresh.
        if (!exists || entry.device != device || entry.inode != inode) {
            sqlite3_close(entry.db);
            return nullptr;
        }
        // Its cached pages go: the next key reads the file as it is now, as a fresh
        // connection would, damage that no change counter tells of included.
        sqlite3_db_release_memory(entry.db);
        return entry.db;
    }
    return nullptr;
}

void keepIdleConnection(const std::string& path, sqlite3* db) {
    dev_t device{};
    ino_t inode{};
    if (identify(path, device, inode)) {
        const std::lock_guard<std::mutex> lock(poolMutex);
        if (idle.size() < kMaxIdle) {
            idle.push_back({path, device, inode, ::getpid(), db});
            return;
        }
    }
    sqlite3_close(db);
}

} // namespace tbx::platform
