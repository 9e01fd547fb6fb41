#include "platform/gui/error_trap_x11.h"

#include <atomic>
#include <mutex>

namespace tbx {

namespace {

// Two editors on two host threads must not swap each other's handlers back in.
std::mutex trapMutex;
// Read by the handler, which a host thread may run for the host's own connection
// while our trap is in.
std::atomic<Display*> trappedDisplay{nullptr};
std::atomic<XErrorHandler> previousHandler{nullptr};
std::atomic<bool> trappedError{false};

int handleError(Display* display, XErrorEvent* error) {
    if (display == trappedDisplay.load()) {
        trappedError.store(true);
        return 0;
    }
    const XErrorHandler previous = previousHandler.load();
    return previous != nullptr ? previous(display, error) : 0;
}

} // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) {
    trapMutex.lock();
    trappedError.store(false);
    trappedDisplay.store(display);
    previousHandler.store(XSetErrorHandler(&handleError));
}

X11ErrorTrap::~X11ErrorTrap() {
    // A host that put in a handler of its own meanwhile keeps it.
    const XErrorHandler current = XSetErrorHandler(previousHandler.load());
    if (current != &handleError) XSetErrorHandler(current);
    trappedDisplay.store(nullptr);
    trapMutex.unlock();
}

bool X11ErrorTrap::sync() {
    XSync(trappedDisplay.load(), False);
    return !failed();
}

bool X11ErrorTrap::failed() const { return trappedError.load(); }

} // namespace tbx
