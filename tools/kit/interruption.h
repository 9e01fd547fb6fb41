// Ctrl-C, a closed terminal and kill ask the tool to stop; it stops between two files and
// removes what it had written, rather than dying with a half-made folder.
#pragma once

#include <atomic>

namespace tbx::kit {

// control, once at start: SIGINT, SIGTERM and SIGHUP set the flag instead of ending the process.
void stopOnSignals();

// Set once a signal came; set by tests to stand for one.
std::atomic<bool>& stopRequested();

// Thrown where the tool noticed the flag; main says so and exits 130, as a shell does.
struct Interrupted {};

} // namespace tbx::kit
