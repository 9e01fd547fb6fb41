/*
 * Turns three signals into one flag; the handler just stores to a lock-free atomic, and relaxed
 * order is enough because no other data is published through it.
 */
#include "tools/kit/interruption.h"

#include <csignal>

namespace tbx::kit {
namespace {

std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void onStopSignal(int) { requested.store(true, std::memory_order_relaxed); }

} // namespace

std::atomic<bool>& stopRequested() { return requested; }

void stopOnSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

} // namespace tbx::kit
