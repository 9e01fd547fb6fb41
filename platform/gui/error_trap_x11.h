// X errors of our own connection kept away from the host. The error handler is one
// for the whole process and the host has its own installed: ours goes in only for
// the length of one of our calls, hands on any error of another connection to the
// handler it replaced, and the previous one is back when the call returns.
#pragma once

#include <X11/Xlib.h>

namespace tbx {

// GUI thread; one at a time in the process (a second waits), never nested.
class X11ErrorTrap {
  public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server to answer everything sent so far; true when none of it,
    // nor anything since the trap was set, failed.
    bool sync();
    bool failed() const;
};

} // namespace tbx
