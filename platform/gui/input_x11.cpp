#include "platform/gui/input_x11.h"

#include "platform/gui/text_encoding.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>

namespace tbx {

namespace {

int32_t modifiersOf(unsigned int state) {
    int32_t bits = 0;
    if ((state & ShiftMask) != 0) bits |= kShift;
    if ((state & ControlMask) != 0) bits |= kControl;
    if ((state & Mod1Mask) != 0) bits |= kAlt;
    return bits;
}

int32_t buttonsHeld(unsigned int state) {
    int32_t bits = 0;
    if ((state & Button1Mask) != 0) bits |= kLButton;
    if ((state & Button2Mask) != 0) bits |= kMButton;
    if ((state & Button3Mask) != 0) bits |= kRButton;
    return bits;
}

// Buttons 4 to 7 are the wheel's, which no control uses.
int32_t buttonBit(unsigned int button) {
    switch (button) {
    case Button1: return kLButton;
    case Button2: return kMButton;
    case Button3: return kRButton;
    default: return 0;
    }
}

// Shift+Tab arrives as a symbol of its own, XK_ISO_Left_Tab, and counts as Tab; Shift is still
// told by the modifiers. The keypad's digits fall to kNone and are told by their character
// instead.
VirtualKey virtualKeyOf(KeySym symbol) {
    switch (symbol) {
    case XK_BackSpace: return VirtualKey::kBack;
    case XK_Tab:
    case XK_ISO_Left_Tab: return VirtualKey::kTab;
    case XK_Return:
    case XK_KP_Enter: return VirtualKey::kReturn;
    case XK_Escape: return VirtualKey::kEscape;
    case XK_Home:
    case XK_KP_Home: return VirtualKey::kHome;
    case XK_End:
    case XK_KP_End: return VirtualKey::kEnd;
    case XK_Left:
    case XK_KP_Left: return VirtualKey::kLeft;
    case XK_Right:
    case XK_KP_Right: return VirtualKey::kRight;
    case XK_Delete:
    case XK_KP_Delete: return VirtualKey::kDelete;
    default: return VirtualKey::kNone;
    }
}

struct KeysymCharacter {
    KeySym symbol;
    char32_t character;
    constexpr bool operator<(const KeysymCharacter& other) const { return symbol < other.symbol; }
};

constexpr KeysymCharacter kKeysymsAsListed[] = {
#include "keysym_characters.inc"
};

constexpr auto kKeysymCharacters = [] {
    auto table = std::to_array(kKeysymsAsListed);
    std::sort(table.begin(), table.end());
    return table;
}();

// The character a key symbol stands for, 0 for none: Latin-1's are their own, the
// Unicode block's carry theirs, the older blocks' are looked up.
int32_t characterOf(KeySym symbol) {
    if ((symbol >= 0x20 && symbol <= 0x7E) || (symbol >= 0xA0 && symbol <= 0xFF))
        return static_cast<int32_t>(symbol);
    if (symbol >= 0x1000100 && symbol <= 0x110FFFF) return static_cast<int32_t>(symbol - 0x1000000);
    const auto found = std::lower_bound(kKeysymCharacters.begin(), kKeysymCharacters.end(),
                                        KeysymCharacter{symbol, 0});
    if (found != kKeysymCharacters.end() && found->symbol == symbol)
        return static_cast<int32_t>(found->character);
    return 0;
}

KeyEvent keyOf(XKeyEvent& event) {
    KeyEvent key;
    key.modifiers = modifiersOf(event.state);
    char text[8];
    KeySym symbol = NoSymbol;
    const int length = XLookupString(&event, text, sizeof text, &symbol, nullptr);
    key.key = virtualKeyOf(symbol);
    if (key.key != VirtualKey::kNone) return key;
    // The symbol tells the character in any locale of the host's, and with Control held,
    // where the lookup's text is a control code. The keypad's digits and signs have no
    // character of their own: their text, ASCII in every locale, is it.
    int32_t character = characterOf(symbol);
    if (character == 0 && length == 1 && text[0] >= 0x20 && text[0] < 0x7F) character = text[0];
    if (isCharacterKey(character)) key.character = character;
    return key;
}

} // namespace

bool translateX11Event(XEvent& event, InputEvent& out) {
    out = InputEvent{};
    switch (event.type) {
    case ButtonPress:
    case ButtonRelease: {
        const XButtonEvent& b = event.xbutton;
        // With the left button held, pressing the right one gives bit 4 and a held state of 1, so
        // buttons becomes 5.
        const int32_t bit = buttonBit(b.button);
        if (bit == 0) return false;
        out.kind =
            event.type == ButtonPress ? InputEvent::Kind::kPress : InputEvent::Kind::kRelease;
        out.where = {b.x, b.y};
        // The button the event is about, with any others held: the state tells
        // those as they were before the event.
        out.buttons = bit | buttonsHeld(b.state) | modifiersOf(b.state);
        return true;
    }
    case MotionNotify: {
        const XMotionEvent& m = event.xmotion;
        out.kind = InputEvent::Kind::kMove;
        out.where = {m.x, m.y};
        out.buttons = buttonsHeld(m.state) | modifiersOf(m.state);
        return true;
    }
    case KeyPress:
    case KeyRelease:
        out.kind = event.type == KeyPress ? InputEvent::Kind::kKeyDown : InputEvent::Kind::kKeyUp;
        out.key = keyOf(event.xkey);
        return out.key.character != 0 || out.key.key != VirtualKey::kNone;
    case Expose: {
        const XExposeEvent& e = event.xexpose;
        out.kind = InputEvent::Kind::kExpose;
        // Width and height become exclusive edges: x 10 and width 20 give right 30, the first
        // column not exposed.
        out.exposed = {e.x, e.y, e.x + e.width, e.y + e.height};
        return true;
    }
    default: return false;
    }
}

} // namespace tbx
