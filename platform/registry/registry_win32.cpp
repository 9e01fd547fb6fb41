// The registry on Windows: the system's own. A key path's first part names the root
// (HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER), the rest the subkey under it. Values enumerate in
// the registry's own order. Each value written is kept at once, as the registry has no
// transactions of its own: a store holds its key's lock (store_mutex_win32.h) from open to
// close so that no other store interleaves, and keeps what each write replaced so that a
// discard can put the values back.
#include "platform/registry/registry_key.h"

#include "platform/registry/store_mutex_win32.h"

#include <windows.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace tbx::platform {
namespace {

// How long a store waits for another's lock when its caller sets no limit.
constexpr std::chrono::milliseconds kDefaultWait{5000};
constexpr std::string_view kProductKey = "HKEY_LOCAL_MACHINE\\Software\\Korvane\\Tamborix";

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The root and the subkey of a path; false when it names no root we serve, or no subkey.
bool splitPath(std::string_view path, HKEY& root, std::string& subkey) {
    const std::size_t slash = path.find('\\');
    if (slash == std::string_view::npos || slash + 1 >= path.size()) return false;
    const std::string_view rootName = path.substr(0, slash);
    if (equalsIgnoringCase(rootName, "HKEY_LOCAL_MACHINE"))
        root = HKEY_LOCAL_MACHINE;
    else if (equalsIgnoringCase(rootName, "HKEY_CURRENT_USER"))
        root = HKEY_CURRENT_USER;
    else
        return false;
    subkey.assign(path.substr(slash + 1));
    return subkey.find('\0') == std::string::npos;
}

// The registry hands strings over with their terminating zero; the caller's text has none.
std::string_view withoutTerminator(const char* data, DWORD bytes) {
    if (bytes > 0 && data[bytes - 1] == '\0') --bytes;
    return std::string_view(data, bytes);
}

// A value as it was before the store first wrote it.
struct Earlier {
    std::string name;
    bool existed = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// The value's type and bytes as they stand; false when it is missing or cannot be read.
bool queryValue(HKEY key, const std::string& name, DWORD& type, std::vector<BYTE>& data) {
    for (;;) {
        DWORD size = 0;
        LONG result = RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size);
        if (result != ERROR_SUCCESS) return false;
        data.resize(size);
        result = RegQueryValueExA(key, name.c_str(), nullptr, &type, data.data(), &size);
        if (result == ERROR_SUCCESS) {
            data.resize(size);
            return true;
        }
        // Grown since it was measured, by a writer that is not a store: measure again.
        if (result != ERROR_MORE_DATA) return false;
    }
}

std::chrono::steady_clock::time_point limitOf(RegistryWaitLimit until) {
    return until ? *until : std::chrono::steady_clock::now() + kDefaultWait;
}

} // namespace

struct RegistryKey::Connection {
    HKEY key = nullptr;
    RegistryAccess access = RegistryAccess::kRead;
    StoreMutex lock; // held by a store only
    // A store's: the key was made by it, and what its writes replaced, one entry per name.
    HKEY root = nullptr;
    std::string subkey;
    bool madeKey = false;
    std::vector<Earlier> earlier;
};

RegistryKey::RegistryKey() = default;

RegistryKey::~RegistryKey() { close(); }

bool RegistryKey::open(std::string_view path, RegistryAccess access, RegistryWaitLimit until) {
    close();
    lockedOut_ = false;
    auto connection = std::make_unique<Connection>();
    connection->access = access;
    if (!splitPath(path, connection->root, connection->subkey)) return false;
    if (access == RegistryAccess::kStore) {
        const StoreMutex::Outcome locked = connection->lock.acquire(path, limitOf(until));
        lockedOut_ = locked == StoreMutex::Outcome::kTimedOut;
        if (locked != StoreMutex::Outcome::kHeld) return false;
    }
    // A store needs every right on the key: a user who may only read it cannot store.
    const REGSAM rights = access == RegistryAccess::kStore ? KEY_ALL_ACCESS : KEY_READ;
    if (RegOpenKeyExA(connection->root, connection->subkey.c_str(), 0, rights, &connection->key) !=
        ERROR_SUCCESS)
        return false;
    connection_ = std::move(connection);
    return true;
}

bool RegistryKey::create(std::string_view path, RegistryWaitLimit until) {
    close();
    lockedOut_ = false;
    auto connection = std::make_unique<Connection>();
    connection->access = RegistryAccess::kStore;
    if (!splitPath(path, connection->root, connection->subkey)) return false;
    const StoreMutex::Outcome locked = connection->lock.acquire(path, limitOf(until));
    lockedOut_ = locked == StoreMutex::Outcome::kTimedOut;
    if (locked != StoreMutex::Outcome::kHeld) return false;
    DWORD disposition = 0;
    if (RegCreateKeyExA(connection->root, connection->subkey.c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &connection->key,
                        &disposition) != ERROR_SUCCESS)
        return false;
    connection->madeKey = disposition == REG_CREATED_NEW_KEY;
    connection_ = std::move(connection);
    return true;
}

bool RegistryKey::close() {
    if (!connection_) return true;
    // The writes were kept as they were made; only the handle is left to give back.
    const bool closed = RegCloseKey(connection_->key) == ERROR_SUCCESS;
    connection_.reset(); // lets go of the lock
    return closed;
}

void RegistryKey::discard() {
    if (!connection_) return;
    Connection& c = *connection_;
    // Each name has one entry, so the order of putting back does not matter.
    for (const Earlier& value : c.earlier) {
        if (value.existed)
            RegSetValueExA(c.key, value.name.c_str(), 0, value.type, value.data.data(),
                           static_cast<DWORD>(value.data.size()));
        else
            RegDeleteValueA(c.key, value.name.c_str());
    }
    // A key this store made goes again, unless something else was put in it meanwhile.
    DWORD subkeys = 0;
    DWORD values = 0;
    const bool empty =
        c.madeKey &&
        RegQueryInfoKeyA(c.key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                         nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
        subkeys == 0 && values == 0;
    RegCloseKey(c.key);
    if (empty) RegDeleteKeyA(c.root, c.subkey.c_str());
    connection_.reset();
}

bool RegistryKey::enumerateValues(const ValueVisitor& visit) {
    if (!connection_) return false;
    HKEY key = connection_->key;
    std::vector<char> name;
    std::vector<char> data;
    for (DWORD index = 0;;) {
        // Sized anew when a value outgrew the buffers: one another writer added meanwhile.
        if (name.empty()) {
            DWORD longestName = 0;
            DWORD longestData = 0;
            if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 &longestName, &longestData, nullptr, nullptr) != ERROR_SUCCESS)
                return false;
            name.resize(std::size_t{longestName} + 1);
            data.resize(std::size_t{longestData} + 1);
        }
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataBytes = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        const LONG result = RegEnumValueA(key, index, name.data(), &nameLength, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data.data()), &dataBytes);
        if (result == ERROR_NO_MORE_ITEMS) return true;
        if (result == ERROR_MORE_DATA) {
            name.clear();
            continue;
        }
        if (result != ERROR_SUCCESS) return false;
        if (!visit(std::string_view(name.data(), nameLength),
                   withoutTerminator(data.data(), dataBytes)))
            return true;
        ++index;
    }
}

bool RegistryKey::readValue(std::string_view name, std::string& data) {
    if (!connection_ || name.find('\0') != std::string_view::npos) return false;
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
    if (!queryValue(connection_->key, std::string(name), type, bytes)) return false;
    data.assign(withoutTerminator(reinterpret_cast<const char*>(bytes.data()),
                                  static_cast<DWORD>(bytes.size())));
    return true;
}

bool RegistryKey::writeValue(std::string_view name, std::string_view data) {
    if (!connection_ || connection_->access != RegistryAccess::kStore) return false;
    if (name.find('\0') != std::string_view::npos ||
        data.size() >= std::numeric_limits<DWORD>::max())
        return false;
    Connection& c = *connection_;
    const std::string valueName(name);
    bool seen = false;
    // The registry compares value names ignoring case: "F1" replaces "f1".
    for (const Earlier& value : c.earlier)
        seen = seen || equalsIgnoringCase(value.name, valueName);
    if (!seen) {
        Earlier before;
        before.name = valueName;
        before.existed = queryValue(c.key, valueName, before.type, before.data);
        c.earlier.push_back(std::move(before));
    }
    // REG_SZ holds its terminating zero; a string_view has none of its own.
    const std::string text(data);
    return RegSetValueExA(c.key, valueName.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

std::string registryLocation() { return std::string(kProductKey) + " in the Windows registry"; }

} // namespace tbx::platform
