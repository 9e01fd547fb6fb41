// A named mutex per key, in the Global\ namespace: HKEY_LOCAL_MACHINE is one for every session
// on the machine (a second user logged on, a service), so the lock must be too. Any user may
// create an object there (only file mappings need a privilege). The mutex's security
// descriptor lets everyone wait on it and release it (SYNCHRONIZE | MUTEX_MODIFY_STATE, which
// is all we open it with), so another user's process can open the one we made instead of being
// refused. Global\ fails only when a mutex of that name exists that we may not use (made by
// another program with a narrower descriptor); the lock then falls back to Local\, which still
// keeps the stores of this session apart.
//
// A Windows mutex may be taken again by the thread that holds it, and a thread holding it does
// not see another key of its own process waiting; keys of this process are therefore kept
// apart first by a lock of the process, then the mutex keeps processes apart.
#include "platform/registry/store_mutex_win32.h"

#include <windows.h>

#include <sddl.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <set>

namespace tbx::platform {
namespace {

constexpr DWORD kAccess = SYNCHRONIZE | MUTEX_MODIFY_STATE;
// Everyone may wait on and release the mutex; the system and administrators may do anything.
constexpr const char* kDescriptor = "D:(A;;0x00100001;;;WD)(A;;GA;;;SY)(A;;GA;;;BA)";

// Names of keys whose lock a key of this process holds.
std::mutex heldMutex;
std::condition_variable heldChanged;
std::set<std::string> heldNames;

// The key's path as a mutex name after its namespace: the registry ignores case, and a
// backslash would name a namespace. One too long for a kernel object's name is hashed.
std::string lockName(std::string_view keyPath) {
    std::string name = "Tamborix.Registry.";
    for (char c : keyPath) {
        if (c == '\\') c = '/';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        name += c;
    }
    if (name.size() + sizeof "Global\\" <= MAX_PATH) return name;
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return "Tamborix.Registry.#" + std::string(text);
}

HANDLE openMutex(const std::string& name) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof attributes;
    // Without the descriptor the mutex still serves this user's processes.
    const bool described = ConvertStringSecurityDescriptorToSecurityDescriptorA(
                               kDescriptor, SDDL_REVISION_1, &descriptor, nullptr) != 0;
    attributes.lpSecurityDescriptor = described ? descriptor : nullptr;
    HANDLE mutex = CreateMutexExA(&attributes, ("Global\\" + name).c_str(), 0, kAccess);
    if (mutex == nullptr)
        mutex = CreateMutexExA(&attributes, ("Local\\" + name).c_str(), 0, kAccess);
    if (described) LocalFree(descriptor);
    return mutex;
}

// Milliseconds until the limit, rounded up so that a wait never ends before it.
DWORD millisecondsUntil(std::chrono::steady_clock::time_point until) {
    const auto left = until - std::chrono::steady_clock::now();
    if (left <= left.zero()) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<DWORD>(std::min<long long>(ms, INFINITE - 1));
}

} // namespace

StoreMutex::~StoreMutex() { release(); }

StoreMutex::Outcome StoreMutex::acquire(std::string_view keyPath,
                                        std::chrono::steady_clock::time_point until) {
    release();
    std::string name = lockName(keyPath);
    {
        std::unique_lock lock(heldMutex);
        if (!heldChanged.wait_until(lock, until, [&] { return !heldNames.count(name); }))
            return Outcome::kTimedOut;
        heldNames.insert(name);
    }
    HANDLE mutex = openMutex(name);
    Outcome outcome = Outcome::kFailed;
    if (mutex != nullptr) {
        // Abandoned: a process ended while it held the lock. Its writes stand as it left them,
        // as each was made; the lock is ours now.
        const DWORD waited = WaitForSingleObject(mutex, millisecondsUntil(until));
        outcome = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED ? Outcome::kHeld
                  : waited == WAIT_TIMEOUT                            ? Outcome::kTimedOut
                                                                      : Outcome::kFailed;
    }
    if (outcome != Outcome::kHeld) {
        if (mutex != nullptr) CloseHandle(mutex);
        std::lock_guard lock(heldMutex);
        heldNames.erase(name);
        heldChanged.notify_all();
        return outcome;
    }
    handle_ = mutex;
    name_ = std::move(name);
    return outcome;
}

void StoreMutex::release() {
    if (handle_ == nullptr) return;
    ReleaseMutex(handle_);
    CloseHandle(handle_);
    handle_ = nullptr;
    std::lock_guard lock(heldMutex);
    heldNames.erase(name_);
    name_.clear();
    heldChanged.notify_all();
}

} // namespace tbx::platform
