// The registry's store held as another program would hold it, until the object goes: stores
// wait their limit for it and fail. On Linux another connection holds the database's write
// lock; on Windows another thread holds the store's lock (a lock is its thread's own, so this
// thread's stores wait as another process's would). On Linux a hold of the reads too is the
// lock of a program writing its changes into the file: look-ups wait and fail as well.
#pragma once

#include "platform/registry/registry_key.h"

#include <filesystem>

#ifdef _WIN32
#include <condition_variable>
#include <mutex>
#include <thread>
#else
#include <sqlite3.h>
#endif

namespace tbx::testing {

class StoreHeldElsewhere {
  public:
#ifdef _WIN32
    explicit StoreHeldElsewhere(const char* keyPath) {
        holder_ = std::thread([this, keyPath] {
            platform::RegistryKey key;
            const bool opened = key.create(keyPath);
            std::unique_lock lock(mutex_);
            holds_ = opened;
            started_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
            key.close();
        });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return started_; });
    }
    ~StoreHeldElsewhere() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        holder_.join();
    }
    bool holds() const { return holds_; }
#else
    enum class Hold { kStores, kReadsToo };
    explicit StoreHeldElsewhere(const std::filesystem::path& database, Hold hold = Hold::kStores) {
        const char* begin = hold == Hold::kReadsToo ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE";
        holds_ = sqlite3_open(database.c_str(), &other_) == SQLITE_OK &&
                 sqlite3_exec(other_, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~StoreHeldElsewhere() {
        sqlite3_exec(other_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other_);
    }
    bool holds() const { return holds_; }
#endif

    StoreHeldElsewhere(const StoreHeldElsewhere&) = delete;
    StoreHeldElsewhere& operator=(const StoreHeldElsewhere&) = delete;

  private:
    bool holds_ = false;
#ifdef _WIN32
    std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    bool released_ = false;
    std::thread holder_;
#else
    sqlite3* other_ = nullptr;
#endif
};

} // namespace tbx::testing
