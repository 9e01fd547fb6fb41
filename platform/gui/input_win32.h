// Window messages of our child window as the toolkit's input events.
#pragma once

#include "platform/gui/input_event.h"

#include <windows.h>

namespace tbx {

// GUI thread; the Shift, Control and Alt keys held as the message being handled was
// sent, which key messages do not carry and mouse messages carry only in part.
int32_t keyboardModifiers();

// Any thread; a pure mapping: keyboard holds the modifiers of keyboardModifiers().
// False for a message the toolkit has no use for (a character key's release, a
// control character, a system key, the window's own bookkeeping).
bool translateWin32Message(UINT message, WPARAM wParam, LPARAM lParam, int32_t keyboard,
                           InputEvent& out);

// The mouse buttons a mouse message's wParam says are down.
int32_t buttonsDown(WPARAM wParam);

} // namespace tbx
