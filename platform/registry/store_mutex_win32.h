// The lock a store holds on its key while it runs: no other store on the same key, in this
// process or any other on the machine, until it is let go.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace tbx::platform {

class StoreMutex {
  public:
    StoreMutex() = default;
    // control; lets go if it is held
    ~StoreMutex();

    StoreMutex(const StoreMutex&) = delete;
    StoreMutex& operator=(const StoreMutex&) = delete;

    enum class Outcome { kHeld, kTimedOut, kFailed };
    // control: takes the lock of the key at path (compared case-insensitively, as the registry
    // compares key names), waiting until the limit for whoever holds it
    Outcome acquire(std::string_view keyPath, std::chrono::steady_clock::time_point until);
    // control, on the thread that acquired it; nothing when not held
    void release();

  private:
    std::string name_; // the lock's name in this process; empty when not held
    void* handle_ = nullptr;
};

} // namespace tbx::platform
