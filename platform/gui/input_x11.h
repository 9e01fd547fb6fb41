// X events of our window as the toolkit's input events.
#pragma once

#include "platform/gui/input_event.h"

#include <X11/Xlib.h>

namespace tbx {

// What X calls the window's own events are selected with.
constexpr long kX11WindowEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                                  PointerMotionMask | KeyPressMask | KeyReleaseMask |
                                  StructureNotifyMask;

// GUI thread; false for an event the toolkit has no use for (wheel buttons, a
// modifier key alone, the window's own bookkeeping).
bool translateX11Event(XEvent& event, InputEvent& out);

} // namespace tbx
