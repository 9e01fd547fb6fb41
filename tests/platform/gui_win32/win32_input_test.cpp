// Window messages as the toolkit's input events, without a window: the mapping the
// window procedure applies to every message it is sent.
#include "platform/gui/input_win32.h"

#include <gtest/gtest.h>

#include <string>

namespace tbx {
namespace {

// Each row of a table of raw message parameters goes through translateWin32Message, and the event
// that comes out is compared with the expected one as text. The modifier state is an argument
// taken from the row, so the result depends on no real keyboard, focus or message queue. Rows
// share nothing: the output event is made anew for each, in any order.
constexpr int32_t kNoKeys = 0;

// Rows fill this by position, so a field added in the middle shifts the values after it. Where
// used is false the row gives {} for expected, and that value is not compared.
struct Case {
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int32_t keyboard; // what keyboardModifiers() would say
    bool used;
    InputEvent expected;
};

// Packs a position as mouse messages carry it, x in the low word and y in the high word. The casts
// keep the low 16 bits, so at(-5, -3) becomes 0xFFFDFFFB; the row expecting -5, -3 back passes
// only if the translation reads both words as signed.
LPARAM at(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// Position and buttons keep the defaults of InputEvent. text() prints them for key events too, so
// a translation has to reset them and not just fill in the key.
InputEvent key(InputEvent::Kind kind, VirtualKey virtualKey, int32_t character, int32_t modifiers) {
    InputEvent e;
    e.kind = kind;
    e.key.key = virtualKey;
    e.key.character = character;
    e.key.modifiers = modifiers;
    return e;
}

constexpr auto kPress = InputEvent::Kind::kPress;
constexpr auto kMove = InputEvent::Kind::kMove;
constexpr auto kRelease = InputEvent::Kind::kRelease;
constexpr auto kDown = InputEvent::Kind::kKeyDown;
constexpr auto kUp = InputEvent::Kind::kKeyUp;

// In a press, wParam already includes the button going down; in a release Windows leaves out the
// one let go, so the event must add it from the message: WM_RBUTTONUP with MK_LBUTTON expects
// kRButton | kLButton. Letter key codes are the capitals, so the Control rows pass 'A' and expect
// 'a' unless Shift is held. The WM_CHAR rows sit at the edges of what is taken: ' ' to '~' and
// 0xA0 to 0xFF give events, while 127, 0x85 and 0x20AC give none.
const Case kCases[] = {
    {"left press", WM_LBUTTONDOWN, MK_LBUTTON, at(10, 20), kNoKeys, true,
     pointerEvent(kPress, {10, 20}, kLButton)},
    {"right press with shift", WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, at(3, 4), kShift, true,
     pointerEvent(kPress, {3, 4}, kRButton | kShift)},
    {"middle press with control and left held", WM_MBUTTONDOWN,
     MK_MBUTTON | MK_LBUTTON | MK_CONTROL, at(0, 0), kControl, true,
     pointerEvent(kPress, {0, 0}, kMButton | kLButton | kControl)},
    // Alt is in no mouse message: the keyboard tells it.
    {"press with alt", WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5), kAlt, true,
     pointerEvent(kPress, {5, 5}, kLButton | kAlt)},
    // The mouse message's own flags count for Shift and Control, not the keyboard's.
    {"press after shift let go", WM_LBUTTONDOWN, MK_LBUTTON, at(1, 1), kShift, true,
     pointerEvent(kPress, {1, 1}, kLButton)},
    {"left release", WM_LBUTTONUP, 0, at(7, 8), kNoKeys, true,
     pointerEvent(kRelease, {7, 8}, kLButton)},
    {"right release with left still held", WM_RBUTTONUP, MK_LBUTTON, at(7, 8), kNoKeys, true,
     pointerEvent(kRelease, {7, 8}, kRButton | kLButton)},
    {"middle release", WM_MBUTTONUP, MK_SHIFT, at(2, 9), kShift, true,
     pointerEvent(kRelease, {2, 9}, kMButton | kShift)},
    {"move with nothing held", WM_MOUSEMOVE, 0, at(99, 79), kNoKeys, true,
     pointerEvent(kMove, {99, 79}, 0)},
    {"drag", WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, at(30, 40), kControl, true,
     pointerEvent(kMove, {30, 40}, kLButton | kControl)},
    // Captured, the mouse goes on beyond the window's top left.
    {"drag up and left of the window", WM_MOUSEMOVE, MK_LBUTTON, at(-5, -3), kNoKeys, true,
     pointerEvent(kMove, {-5, -3}, kLButton)},
    {"drag far right", WM_MOUSEMOVE, MK_LBUTTON, at(2000, 1500), kNoKeys, true,
     pointerEvent(kMove, {2000, 1500}, kLButton)},

    {"backspace", WM_KEYDOWN, VK_BACK, 0, kNoKeys, true, key(kDown, VirtualKey::kBack, 0, 0)},
    {"tab with shift", WM_KEYDOWN, VK_TAB, 0, kShift, true,
     key(kDown, VirtualKey::kTab, 0, kShift)},
    {"return", WM_KEYDOWN, VK_RETURN, 0, kNoKeys, true, key(kDown, VirtualKey::kReturn, 0, 0)},
    {"escape", WM_KEYDOWN, VK_ESCAPE, 0, kNoKeys, true, key(kDown, VirtualKey::kEscape, 0, 0)},
    {"end", WM_KEYDOWN, VK_END, 0, kNoKeys, true, key(kDown, VirtualKey::kEnd, 0, 0)},
    {"home", WM_KEYDOWN, VK_HOME, 0, kNoKeys, true, key(kDown, VirtualKey::kHome, 0, 0)},
    {"left", WM_KEYDOWN, VK_LEFT, 0, kNoKeys, true, key(kDown, VirtualKey::kLeft, 0, 0)},
    {"right with control", WM_KEYDOWN, VK_RIGHT, 0, kControl, true,
     key(kDown, VirtualKey::kRight, 0, kControl)},
    {"delete", WM_KEYDOWN, VK_DELETE, 0, kNoKeys, true, key(kDown, VirtualKey::kDelete, 0, 0)},
    {"delete released", WM_KEYUP, VK_DELETE, 0, kNoKeys, true, key(kUp, VirtualKey::kDelete, 0, 0)},
    // A character key is told by its WM_CHAR, not by its key messages.
    {"letter key down", WM_KEYDOWN, 'A', 0, kNoKeys, false, {}},
    // ... but with Control, whose WM_CHAR is a control code: Control+A selects all.
    {"control and A down", WM_KEYDOWN, 'A', 0, kControl, true,
     key(kDown, VirtualKey::kNone, 'a', kControl)},
    {"control, shift and A", WM_KEYDOWN, 'A', 0, kControl | kShift, true,
     key(kDown, VirtualKey::kNone, 'A', kControl | kShift)},
    {"control and A up", WM_KEYUP, 'A', 0, kControl, true,
     key(InputEvent::Kind::kKeyUp, VirtualKey::kNone, 'a', kControl)},
    {"AltGr and A", WM_KEYDOWN, 'A', 0, kControl | kAlt, false, {}},
    {"letter key up", WM_KEYUP, 'A', 0, kNoKeys, false, {}},
    {"shift alone", WM_KEYDOWN, VK_SHIFT, 0, kShift, false, {}},
    {"up arrow", WM_KEYDOWN, VK_UP, 0, kNoKeys, false, {}},

    {"letter", WM_CHAR, 'a', 0, kNoKeys, true, key(kDown, VirtualKey::kNone, 'a', 0)},
    {"capital", WM_CHAR, 'Q', 0, kShift, true, key(kDown, VirtualKey::kNone, 'Q', kShift)},
    {"space", WM_CHAR, ' ', 0, kNoKeys, true, key(kDown, VirtualKey::kNone, ' ', 0)},
    {"tilde", WM_CHAR, '~', 0, kNoKeys, true, key(kDown, VirtualKey::kNone, '~', 0)},
    {"no-break space", WM_CHAR, 0xA0, 0, kNoKeys, true, key(kDown, VirtualKey::kNone, 0xA0, 0)},
    {"e acute", WM_CHAR, 0xE9, 0, kNoKeys, true, key(kDown, VirtualKey::kNone, 0xE9, 0)},
    {"y diaeresis", WM_CHAR, 0xFF, 0, kNoKeys, true, key(kDown, VirtualKey::kNone, 0xFF, 0)},
    // AltGr is Control and Alt together.
    {"at sign by AltGr", WM_CHAR, '@', 0, kControl | kAlt, true,
     key(kDown, VirtualKey::kNone, '@', kControl | kAlt)},
    // Already told by their key messages.
    {"backspace's character", WM_CHAR, 8, 0, kNoKeys, false, {}},
    {"return's character", WM_CHAR, 13, 0, kNoKeys, false, {}},
    {"escape's character", WM_CHAR, 27, 0, kNoKeys, false, {}},
    {"control and A", WM_CHAR, 1, 0, kControl, false, {}},
    {"control and backspace", WM_CHAR, 127, 0, kControl, false, {}},
    {"C1 control", WM_CHAR, 0x85, 0, kNoKeys, false, {}},
    {"euro sign, not Latin-1", WM_CHAR, 0x20AC, 0, kNoKeys, false, {}},

    {"alt and a letter", WM_SYSKEYDOWN, 'F', 0, kAlt, false, {}},
    {"alt's character", WM_SYSCHAR, 'f', 0, kAlt, false, {}},
    {"wheel", WM_MOUSEWHEEL, MAKEWPARAM(0, 120), at(10, 10), kNoKeys, false, {}},
    {"double click", WM_LBUTTONDBLCLK, MK_LBUTTON, at(10, 10), kNoKeys, false, {}},
    {"paint", WM_PAINT, 0, 0, kNoKeys, false, {}},
};

// Comparing text makes a failure show every printed field of both events at once. A field counts
// in the comparison only if it is printed here.
std::string text(const InputEvent& e) {
    return "kind " + std::to_string(static_cast<int>(e.kind)) + " at " + std::to_string(e.where.x) +
           "," + std::to_string(e.where.y) + " buttons " + std::to_string(e.buttons) + " char " +
           std::to_string(e.key.character) + " key " + std::to_string(static_cast<int>(e.key.key)) +
           " modifiers " + std::to_string(e.key.modifiers);
}

TEST(Win32Input, EachMessageBecomesItsEventOrNone) {
    for (const Case& c : kCases) {
        InputEvent out;
        out.kind = InputEvent::Kind::kExpose; // left over from before: must be replaced
        // A translation that sets the key fields and leaves the buttons alone would carry this
        // number into the text and fail the key rows.
        out.buttons = 12345;
        const bool used = translateWin32Message(c.message, c.wParam, c.lParam, c.keyboard, out);
        // Not fatal, so the remaining rows still run; the row's name tells which one failed.
        EXPECT_EQ(used, c.used) << c.what;
        // With the wrong return value the row has already failed above, and after a rightful false
        // the contents of out are left unchecked.
        if (used && c.used) {
            EXPECT_EQ(text(out), text(c.expected)) << c.what;
        }
    }
}

} // namespace
} // namespace tbx
