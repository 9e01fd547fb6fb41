// What a window hands the toolkit: presses, drags, releases and keys, in frame pixels.
#pragma once

#include "platform/gui/geometry.h"

#include <cstdint>

namespace tbx {

// Mouse buttons and modifiers, as a bit set.
enum : int32_t {
    kLButton = 1,
    kMButton = 2,
    kRButton = 4,
    kShift = 8,
    kControl = 16,
    kAlt = 32,
};

// Keys that are not characters; a character key has kNone and its character.
enum class VirtualKey : int32_t {
    kNone = 0,
    kBack,
    kTab,
    kReturn,
    kEscape,
    kEnd,
    kHome,
    kLeft,
    kRight,
    kDelete,
};

struct KeyEvent {
    // 0 for a key that is no character; a Unicode code point on Linux, the code page's
    // byte on Windows (text_encoding.h)
    int32_t character = 0;
    VirtualKey key = VirtualKey::kNone;
    int32_t modifiers = 0;
};

struct InputEvent {
    enum class Kind { kPress, kMove, kRelease, kKeyDown, kKeyUp, kExpose };
    Kind kind = Kind::kPress;
    CPoint where;        // press, move, release
    int32_t buttons = 0; // buttons held and modifiers
    KeyEvent key;        // key down and up
    CRect exposed;       // expose: what the screen lost
};

// A press, move or release at where, with the buttons and modifiers held.
inline InputEvent pointerEvent(InputEvent::Kind kind, CPoint where, int32_t buttons = kLButton) {
    InputEvent event;
    event.kind = kind;
    event.where = where;
    event.buttons = buttons;
    return event;
}

} // namespace tbx
