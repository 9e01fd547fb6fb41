#include "platform/vst/aeff_gui_editor.h"

#include "platform/gui/text_encoding.h"

namespace tbx {

KeyEvent keyFromHost(int32_t character, int32_t virtualKey, int32_t modifiers) {
    KeyEvent key;
    if ((modifiers & MODIFIER_SHIFT) != 0) key.modifiers |= kShift;
    if ((modifiers & MODIFIER_ALTERNATE) != 0) key.modifiers |= kAlt;
    if ((modifiers & MODIFIER_CONTROL) != 0) key.modifiers |= kControl;
    switch (virtualKey) {
    case VKEY_BACK: key.key = VirtualKey::kBack; return key;
    case VKEY_TAB: key.key = VirtualKey::kTab; return key;
    case VKEY_RETURN:
    case VKEY_ENTER: key.key = VirtualKey::kReturn; return key;
    case VKEY_ESCAPE: key.key = VirtualKey::kEscape; return key;
    case VKEY_END: key.key = VirtualKey::kEnd; return key;
    case VKEY_HOME: key.key = VirtualKey::kHome; return key;
    case VKEY_LEFT: key.key = VirtualKey::kLeft; return key;
    case VKEY_RIGHT: key.key = VirtualKey::kRight; return key;
    case VKEY_DELETE: key.key = VirtualKey::kDelete; return key;
    default: break;
    }
    // Some hosts give control characters in place of the virtual key.
    switch (character) {
    case 8: key.key = VirtualKey::kBack; return key;
    case 9: key.key = VirtualKey::kTab; return key;
    case 10:
    case 13: key.key = VirtualKey::kReturn; return key;
    case 27: key.key = VirtualKey::kEscape; return key;
    case 127: key.key = VirtualKey::kDelete; return key;
    default: break;
    }
    // The character itself: a code point (or, on Windows, the code page's byte).
    if (isCharacterKey(character)) key.character = character;
    return key;
}

ERect hostRect(const CRect& rect) {
    ERect out{};
    out.top = static_cast<int16_t>(rect.top);
    out.left = static_cast<int16_t>(rect.left);
    out.bottom = static_cast<int16_t>(rect.bottom);
    out.right = static_cast<int16_t>(rect.right);
    return out;
}

} // namespace tbx
