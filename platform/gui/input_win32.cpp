#include "platform/gui/input_win32.h"

#include <windowsx.h>

namespace tbx {

namespace {

VirtualKey virtualKeyOf(WPARAM key) {
    switch (key) {
    case VK_BACK: return VirtualKey::kBack;
    case VK_TAB: return VirtualKey::kTab;
    case VK_RETURN: return VirtualKey::kReturn;
    case VK_ESCAPE: return VirtualKey::kEscape;
    case VK_END: return VirtualKey::kEnd;
    case VK_HOME: return VirtualKey::kHome;
    case VK_LEFT: return VirtualKey::kLeft;
    case VK_RIGHT: return VirtualKey::kRight;
    case VK_DELETE: return VirtualKey::kDelete;
    default: return VirtualKey::kNone;
    }
}

// The window is a Unicode one, so a character comes as UTF-16; Latin-1 is its first
// 256 code points, less the two ranges of control codes.
bool isLatin1Character(WPARAM c) { return (c >= 32 && c < 127) || (c >= 160 && c <= 255); }

InputEvent pointer(InputEvent::Kind kind, LPARAM lParam, int32_t buttons) {
    // Signed: while the mouse is captured it may leave the window up or to the left.
    return pointerEvent(kind, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, buttons);
}

int32_t mouseModifiers(WPARAM wParam, int32_t keyboard) {
    int32_t bits = keyboard & kAlt; // the one modifier mouse messages leave out
    if ((wParam & MK_SHIFT) != 0) bits |= kShift;
    if ((wParam & MK_CONTROL) != 0) bits |= kControl;
    return bits;
}

} // namespace

int32_t keyboardModifiers() {
    int32_t bits = 0;
    if (GetKeyState(VK_SHIFT) < 0) bits |= kShift;
    if (GetKeyState(VK_CONTROL) < 0) bits |= kControl;
    if (GetKeyState(VK_MENU) < 0) bits |= kAlt;
    return bits;
}

int32_t buttonsDown(WPARAM wParam) {
    int32_t bits = 0;
    if ((wParam & MK_LBUTTON) != 0) bits |= kLButton;
    if ((wParam & MK_MBUTTON) != 0) bits |= kMButton;
    if ((wParam & MK_RBUTTON) != 0) bits |= kRButton;
    return bits;
}

bool translateWin32Message(UINT message, WPARAM wParam, LPARAM lParam, int32_t keyboard,
                           InputEvent& out) {
    out = InputEvent{};
    const int32_t held = buttonsDown(wParam) | mouseModifiers(wParam, keyboard);
    switch (message) {
    // A press's wParam already holds its own button.
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN: out = pointer(InputEvent::Kind::kPress, lParam, held); return true;
    // A release's no longer does; the event tells which button it is about, as a press does.
    case WM_LBUTTONUP:
        out = pointer(InputEvent::Kind::kRelease, lParam, held | kLButton);
        return true;
    case WM_MBUTTONUP:
        out = pointer(InputEvent::Kind::kRelease, lParam, held | kMButton);
        return true;
    case WM_RBUTTONUP:
        out = pointer(InputEvent::Kind::kRelease, lParam, held | kRButton);
        return true;
    case WM_MOUSEMOVE: out = pointer(InputEvent::Kind::kMove, lParam, held); return true;
    case WM_KEYDOWN:
    case WM_KEYUP: {
        // Keys that are characters come once more as WM_CHAR, which tells the character
        // as the keyboard layout makes it; here only the others count, and a letter with
        // Control (no Alt, which with it is AltGr): its WM_CHAR is a control code, which
        // tells no letter.
        const VirtualKey key = virtualKeyOf(wParam);
        const bool shortcut =
            (keyboard & kControl) != 0 && (keyboard & kAlt) == 0 && wParam >= 'A' && wParam <= 'Z';
        if (key == VirtualKey::kNone && !shortcut) return false;
        out.kind = message == WM_KEYDOWN ? InputEvent::Kind::kKeyDown : InputEvent::Kind::kKeyUp;
        out.key.key = key;
        out.key.modifiers = keyboard;
        if (shortcut)
            out.key.character =
                static_cast<int32_t>((keyboard & kShift) != 0 ? wParam : wParam - 'A' + 'a');
        return true;
    }
    case WM_CHAR:
        // Backspace, Tab, Return and Escape come here as control codes too: their key
        // message has already told them.
        if (!isLatin1Character(wParam)) return false;
        out.kind = InputEvent::Kind::kKeyDown;
        out.key.character = static_cast<int32_t>(wParam);
        out.key.modifiers = keyboard;
        return true;
    default: return false;
    }
}

} // namespace tbx
