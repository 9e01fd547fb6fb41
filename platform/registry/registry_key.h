// One key of the machine's registry: named text values, kept across runs and shared by every
// process of the user. Keys are named by their full path, root first, parts joined by a
// backslash: "HKEY_LOCAL_MACHINE\Software\...". A key is opened, used and closed within one
// call of its user; nothing holds it open for long.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tbx::platform {

enum class RegistryAccess {
    kRead,  // reads only; the values as one consistent view
    kStore, // reads and writes; no other store on the key runs, in any process, until close
};

// Until when a key waits for another process that holds the registry; none: a few seconds.
using RegistryWaitLimit = std::optional<std::chrono::steady_clock::time_point>;

class RegistryKey {
  public:
    RegistryKey();
    // control; closes the key if it is open
    ~RegistryKey();

    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // control: opens an existing key; false when the key is missing or the registry cannot be
    // used (a store that is missing, unreadable or damaged), or when another process held the
    // registry past the wait limit (then wasLockedOut())
    bool open(std::string_view path, RegistryAccess access, RegistryWaitLimit until = {});
    // control: opens the key for a store, making it (and the registry) first when missing
    bool create(std::string_view path, RegistryWaitLimit until = {});
    // control: a store's writes become lasting and visible to others here; false when they
    // could not be (the disk, or another process that did not let go in time): then none is
    // kept. True for a key opened for reading, and when not open.
    bool close();
    // control: drops every write of a store and closes the key; nothing of it is kept
    void discard();
    bool isOpen() const { return connection_ != nullptr; }
    // control: the last open or create failed because another process held the registry
    bool wasLockedOut() const { return lockedOut_; }

    // Called once per value; returns false to end the enumeration early.
    using ValueVisitor = std::function<bool(std::string_view name, std::string_view data)>;
    // control, open key: every value, in the registry's own order (the order of first writing
    // on Linux, name order under wine: callers must not depend on it); false when the values
    // could not all be read (the visitor may have seen some before that)
    bool enumerateValues(const ValueVisitor& visit);
    // control, open key: false when the value is missing or cannot be read
    bool readValue(std::string_view name, std::string& data);
    // control, key open for a store: writes the value or replaces its data in place (its place in
    // the enumeration stays); false when it could not be written
    bool writeValue(std::string_view name, std::string_view data);

  private:
    struct Connection; // the OS's own handle of an open key
    std::unique_ptr<Connection> connection_;
    bool lockedOut_ = false;
};

// Where the registry is kept, as a user would look for it (a file's path, say).
std::string registryLocation();

} // namespace tbx::platform
