// A POSIX semaphore: sem_post is async-signal-safe, so it takes no lock and never blocks.
#include "platform/threads/wake_up.h"

#include <semaphore.h>

#include <cerrno>
#include <system_error>

namespace tbx::platform {

struct WakeUp::Os {
    sem_t semaphore;
};

WakeUp::WakeUp() : os_(std::make_unique<Os>()) {
    if (sem_init(&os_->semaphore, 0, 0) != 0)
        throw std::system_error(errno, std::generic_category(), "sem_init");
}

WakeUp::~WakeUp() { sem_destroy(&os_->semaphore); }

// Fails only when the count would overflow: wake-ups enough are then pending already.
void WakeUp::give() noexcept { sem_post(&os_->semaphore); }

void WakeUp::wait() noexcept {
    while (sem_wait(&os_->semaphore) != 0 && errno == EINTR) {
    }
}

} // namespace tbx::platform
