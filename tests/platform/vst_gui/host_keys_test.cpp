// Keys as hosts pass them with their key calls: a virtual key, or a control character
// where some hosts put it, or a character.
#include "platform/vst/aeff_gui_editor.h"

#include <gtest/gtest.h>

namespace {

using namespace tbx;

TEST(HostKeys, VirtualKeysControlCharactersAndCharacters) {
    const struct {
        int32_t character, virtualKey, modifiers;
        KeyEvent expected;
    } cases[] = {
        {'a', 0, 0, {'a', VirtualKey::kNone, 0}},
        {'A', 0, MODIFIER_SHIFT, {'A', VirtualKey::kNone, kShift}},
        {0xE9, 0, 0, {0xE9, VirtualKey::kNone, 0}}, // Latin-1 e acute
        {0, VKEY_BACK, 0, {0, VirtualKey::kBack, 0}},
        {0, VKEY_RETURN, 0, {0, VirtualKey::kReturn, 0}},
        {0, VKEY_ENTER, 0, {0, VirtualKey::kReturn, 0}},
        {0, VKEY_ESCAPE, 0, {0, VirtualKey::kEscape, 0}},
        {0, VKEY_HOME, 0, {0, VirtualKey::kHome, 0}},
        {0, VKEY_END, 0, {0, VirtualKey::kEnd, 0}},
        {0, VKEY_LEFT, MODIFIER_CONTROL, {0, VirtualKey::kLeft, kControl}},
        {0, VKEY_RIGHT, 0, {0, VirtualKey::kRight, 0}},
        {0, VKEY_DELETE, 0, {0, VirtualKey::kDelete, 0}},
        {8, 0, 0, {0, VirtualKey::kBack, 0}},
        {13, 0, 0, {0, VirtualKey::kReturn, 0}},
        {27, 0, 0, {0, VirtualKey::kEscape, 0}},
        {127, 0, 0, {0, VirtualKey::kDelete, 0}},
        {1, 0, 0, {0, VirtualKey::kNone, 0}}, // no key the toolkit knows
        {'x', 0, MODIFIER_ALTERNATE, {'x', VirtualKey::kNone, kAlt}},
        {0xA0, 0, 0, {0xA0, VirtualKey::kNone, 0}}, // the no-break space
        {0xD800, 0, 0, {0, VirtualKey::kNone, 0}},  // a surrogate: no character anywhere
        {-5, 0, 0, {0, VirtualKey::kNone, 0}},
#ifdef _WIN32
        // The code page's bytes only.
        {300, 0, 0, {0, VirtualKey::kNone, 0}},
        {0x20AC, 0, 0, {0, VirtualKey::kNone, 0}},
#else
        // Code points: the label takes them as UTF-8.
        {300, 0, 0, {300, VirtualKey::kNone, 0}},
        {0x20AC, 0, 0, {0x20AC, VirtualKey::kNone, 0}},
        {0x1F600, 0, MODIFIER_SHIFT, {0x1F600, VirtualKey::kNone, kShift}},
        {0x10FFFF, 0, 0, {0x10FFFF, VirtualKey::kNone, 0}},
        {0x110000, 0, 0, {0, VirtualKey::kNone, 0}}, // past the last code point
#endif
    };
    for (const auto& c : cases) {
        const KeyEvent key = keyFromHost(c.character, c.virtualKey, c.modifiers);
        EXPECT_EQ(key.character, c.expected.character) << c.character << "/" << c.virtualKey;
        EXPECT_EQ(key.key, c.expected.key) << c.character << "/" << c.virtualKey;
        EXPECT_EQ(key.modifiers, c.expected.modifiers) << c.character << "/" << c.virtualKey;
    }
}

} // namespace
