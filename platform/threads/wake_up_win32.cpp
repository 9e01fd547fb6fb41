// A Win32 semaphore: ReleaseSemaphore only raises its count and never blocks.
#include "platform/threads/wake_up.h"

#include <windows.h>

#include <climits>
#include <system_error>

namespace tbx::platform {

struct WakeUp::Os {
    HANDLE semaphore = nullptr;
};

WakeUp::WakeUp() : os_(std::make_unique<Os>()) {
    os_->semaphore = CreateSemaphoreA(nullptr, 0, LONG_MAX, nullptr);
    if (os_->semaphore == nullptr)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                "CreateSemaphoreA");
}

WakeUp::~WakeUp() { CloseHandle(os_->semaphore); }

// Fails only when the count would pass its maximum: wake-ups enough are then pending already.
void WakeUp::give() noexcept { ReleaseSemaphore(os_->semaphore, 1, nullptr); }

void WakeUp::wait() noexcept { WaitForSingleObject(os_->semaphore, INFINITE); }

} // namespace tbx::platform
