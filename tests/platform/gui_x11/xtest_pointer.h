// The X server's pointer moved and its buttons pressed as a user's hand would, through
// the XTest extension; each waits until the server has taken it.
#pragma once

// The fixture first: it includes GoogleTest before Xlib, whose macros (None, Bool) would
// break GoogleTest's headers.
#include "tests/platform/gui_x11/xvfb_fixture.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tbx::test {

inline void fakePointerMove(Display* display, int x, int y) {
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XSync(display, False);
}

// Button 1 is the left, 3 the right.
inline void fakeButton(Display* display, unsigned int button, bool down) {
    XTestFakeButtonEvent(display, button, down ? True : False, CurrentTime);
    XSync(display, False);
}

inline void fakeFirstButton(Display* display, bool down) { fakeButton(display, 1, down); }

} // namespace tbx::test
