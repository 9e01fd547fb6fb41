// The module as the OS loaded it; relaxed is enough: a handle is one word, and the module it
// names stays loaded while its code runs.
#include "platform/module/module_instance.h"

#include <windows.h>

#include <atomic>

namespace tbx::platform {
namespace {

std::atomic<void*> recorded{nullptr};

} // namespace

void setModuleInstance(void* instance) noexcept {
    recorded.store(instance, std::memory_order_relaxed);
}

void* moduleInstance() noexcept {
    if (void* instance = recorded.load(std::memory_order_relaxed)) return instance;
    // The module this function lives in: the plug-in's library, or the program that links it.
    HMODULE self = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&moduleInstance), &self))
        return nullptr;
    return self;
}

} // namespace tbx::platform
