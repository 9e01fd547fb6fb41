// One key of the machine's registry: named text values, kept across runs and shared by every
// process of the user. Keys are named by their full path, root first, parts joined by a
// backslash: "HKEY_LOCAL_MACHINE\Software\...". A key is opened, used and closed within one
// call of its user; nothing holds it open for long.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tbx::platform {

enum class RegistryAccess {
    kRead,  // reads only; the values as one consistent view
    kStore, // reads and writes; no other store on the key runs, in any process, until close
};

class RegistryKey {
  public:
    RegistryKey();
    // control; closes the key if it is open
    ~RegistryKey();

    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // control: opens an existing key; false when the key is missing or the registry cannot be
    // used (a store that is missing, unreadable or damaged), or when another store on the key
    // did not finish within a few seconds
    bool open(std::string_view path, RegistryAccess access);
    // control: opens the key for a store, making it (and the registry) first when missing
    bool create(std::string_view path);
    // control: a store's writes become visible to others here; nothing when not open
    void close();
    bool isOpen() const { return connection_ != nullptr; }

    // Called once per value; returns false to end the enumeration early.
    using ValueVisitor = std::function<bool(std::string_view name, std::string_view data)>;
    // control, open key: every value in the order the values were first written; false when
    // the values could not all be read (the visitor may have seen some before that)
    bool enumerateValues(const ValueVisitor& visit);
    // control, open key: false when the value is missing or cannot be read
    bool readValue(std::string_view name, std::string& data);
    // control, key open for a store: writes the value or replaces its data in place (its place in
    // the enumeration stays); false when it could not be written
    bool writeValue(std::string_view name, std::string_view data);

  private:
    struct Connection; // the OS's own handle of an open key
    std::unique_ptr<Connection> connection_;
};

} // namespace tbx::platform
