// Presses, drags, keys and exposures reaching our child window, as the toolkit's
// input events. Most are sent by the host's connection straight to the child;
// pointer motion and exposure also come for real from the server.
#include "tests/platform/gui_x11/window_test_support.h"
#include "tests/platform/gui_x11/xvfb_fixture.h"

#include <X11/keysym.h>

#include <functional>
#include <optional>

namespace tbx::test {
namespace {

// Opens the system window inside a top-level made by the host's connection, acts on the child
// through that connection, then pumps the window and compares the events as text. Two connections
// take part, so a test first calls XSync to have the server process the host's requests, then
// pumps repeatedly until the awaited events have come across. The keyboard tests also change the
// server's key mapping and put it back before they check their results. The sizes are repeated as
// numbers in the first exposure's text and in the press at the last pixel, 99,79.
constexpr int kWidth = 100, kHeight = 80;

// Opens the window and uses up its first exposure before the test body starts, so a test's sink
// holds what the test itself caused.
class X11InputTest : public XvfbTest {
  protected:
    void SetUp() override {
        XvfbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone; without this
        // check the lines below would go on to make windows regardless.
        if (IsSkipped() || HasFatalFailure()) return;
        const Window top = makeTopLevel(kWidth, kHeight);
        // An X window is an integer id, not an address; the cast just carries it through the
        // handle parameter.
        ASSERT_TRUE(window_->open(reinterpret_cast<void*>(top), kWidth, kHeight));
        // The host finds the child by asking the server, so the events below go to the window that
        // really exists there.
        const std::vector<Window> children = childrenOf(top);
        ASSERT_EQ(children.size(), 1u);
        child_ = children[0];
        // Being mapped in a shown parent asks for the whole picture first.
        RecordingSink sink;
        // Left unread, this exposure would be the first event in every test and throw off the
        // counts they wait for.
        pumpUntil(*window_, sink, 1);
        ASSERT_EQ(describe(sink.events), std::vector<std::string>{"expose 0,0,100,80"});
    }

    // googletest runs this even after SetUp was skipped or failed, so close() can come to a window
    // that was never opened. It goes before the base teardown, while the fixture's own side is
    // still up.
    void TearDown() override {
        window_->close();
        XvfbTest::TearDown();
    }

    // The event is a copy, so the caller's stays as it was. With propagation False, it reaches
    // just those clients that selected one of the mask's events on the child itself: a kind the
    // window did not ask for is silently lost.
    void send(XEvent event, long mask) {
        event.xany.display = display();
        event.xany.window = child_;
        XSendEvent(display(), child_, False, mask, &event);
    }

    // X reports in state what was held just before the event. A first left press therefore has
    // state 0 and its release has Button1Mask, yet both expect kLButton: for the press the button
    // must come from the button field.
    void button(int type, unsigned button, int x, int y, unsigned state) {
        XEvent e{};
        e.type = type;
        e.xbutton.root = DefaultRootWindow(display());
        e.xbutton.x = x;
        e.xbutton.y = y;
        e.xbutton.state = state;
        e.xbutton.button = button;
        e.xbutton.same_screen = True;
        send(e, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask);
    }

    // Unlike a button event, a motion names no button of its own, so state alone tells what is
    // held during a drag.
    void motion(int x, int y, unsigned state) {
        XEvent e{};
        e.type = MotionNotify;
        e.xmotion.root = DefaultRootWindow(display());
        e.xmotion.x = x;
        e.xmotion.y = y;
        e.xmotion.state = state;
        e.xmotion.same_screen = True;
        send(e, PointerMotionMask);
    }

    // Takes the unshifted symbol and finds its key in the server's current mapping; Shift travels
    // in state, so XK_a with ShiftMask is expected as 'A'.
    void key(int type, KeySym symbol, unsigned state) {
        XEvent e{};
        e.type = type;
        e.xkey.root = DefaultRootWindow(display());
        e.xkey.state = state;
        e.xkey.keycode = XKeysymToKeycode(display(), symbol);
        e.xkey.same_screen = True;
        // XKeysymToKeycode gives 0 for a symbol on no key. The assertion leaves this helper alone:
        // nothing is sent, and the calling test goes on with its failure recorded.
        ASSERT_NE(e.xkey.keycode, 0u) << "the server's keyboard has no key " << symbol;
        send(e, type == KeyPress ? KeyPressMask : KeyReleaseMask);
    }

    // X gives a size where the toolkit's area has right and bottom edges: 5, 6, 10, 20 is expected
    // as 5, 6, 15, 26. The zeroed count field says that no further exposure of the series follows.
    void expose(int x, int y, int width, int height) {
        XEvent e{};
        e.type = Expose;
        e.xexpose.x = x;
        e.xexpose.y = y;
        e.xexpose.width = width;
        e.xexpose.height = height;
        send(e, ExposureMask);
    }

    std::unique_ptr<NativeWindow> window_ = createSystemWindow();
    Window child_ = 0;
};

InputEvent pointer(InputEvent::Kind kind, int32_t x, int32_t y, int32_t buttons) {
    InputEvent e;
    e.kind = kind;
    e.where = {x, y};
    e.buttons = buttons;
    return e;
}

InputEvent keyEvent(InputEvent::Kind kind, int32_t character, VirtualKey key,
                    int32_t modifiers = 0) {
    InputEvent e;
    e.kind = kind;
    e.key = {character, key, modifiers};
    return e;
}

InputEvent exposed(CRect area) {
    InputEvent e;
    e.kind = InputEvent::Kind::kExpose;
    e.exposed = area;
    return e;
}

// All rows act before a single pump, so the order of the events is tested along with their
// contents.
TEST_F(X11InputTest, EventsOfTheChildArriveAsInputEvents) {
    using K = InputEvent::Kind;
    using V = VirtualKey;
    struct Case {
        const char* what;
        std::function<void()> act;
        std::optional<InputEvent> expected; // none: the toolkit gets nothing
    };
    // X tells wheel steps as presses of buttons 4 to 7, which must not reach the toolkit as
    // clicks. Control+C must arrive as 'c' with kControl, not as control code 3. XClearArea with
    // its last argument True makes the server send the exposure itself: 30, 40 with size 7 x 3
    // ends at 37, 43.
    const Case cases[] = {
        {"left press", [&] { button(ButtonPress, Button1, 10, 20, 0); },
         pointer(K::kPress, 10, 20, kLButton)},
        {"drag with shift", [&] { motion(12, 25, Button1Mask | ShiftMask); },
         pointer(K::kMove, 12, 25, kLButton | kShift)},
        {"left release", [&] { button(ButtonRelease, Button1, 14, 30, Button1Mask); },
         pointer(K::kRelease, 14, 30, kLButton)},
        {"right press with shift and control",
         [&] { button(ButtonPress, Button3, 99, 79, ShiftMask | ControlMask); },
         pointer(K::kPress, 99, 79, kRButton | kShift | kControl)},
        {"middle press with alt while left is held",
         [&] { button(ButtonPress, Button2, 0, 0, Button1Mask | Mod1Mask); },
         pointer(K::kPress, 0, 0, kMButton | kLButton | kAlt)},
        {"move with nothing held", [&] { motion(50, 40, 0); }, pointer(K::kMove, 50, 40, 0)},
        {"wheel up", [&] { button(ButtonPress, Button4, 5, 5, 0); }, std::nullopt},
        {"wheel down released", [&] { button(ButtonRelease, Button5, 5, 5, 0); }, std::nullopt},
        {"wheel sideways", [&] { button(ButtonPress, 6, 5, 5, 0); }, std::nullopt},
        {"wheel sideways back", [&] { button(ButtonPress, 7, 5, 5, 0); }, std::nullopt},
        {"a", [&] { key(KeyPress, XK_a, 0); }, keyEvent(K::kKeyDown, 'a', V::kNone)},
        {"shift a", [&] { key(KeyPress, XK_a, ShiftMask); },
         keyEvent(K::kKeyDown, 'A', V::kNone, kShift)},
        {"a released", [&] { key(KeyRelease, XK_a, 0); }, keyEvent(K::kKeyUp, 'a', V::kNone)},
        {"control c gives its letter", [&] { key(KeyPress, XK_c, ControlMask); },
         keyEvent(K::kKeyDown, 'c', V::kNone, kControl)},
        {"digit with alt", [&] { key(KeyPress, XK_7, Mod1Mask); },
         keyEvent(K::kKeyDown, '7', V::kNone, kAlt)},
        {"space", [&] { key(KeyPress, XK_space, 0); }, keyEvent(K::kKeyDown, ' ', V::kNone)},
        {"shift alone", [&] { key(KeyPress, XK_Shift_L, 0); }, std::nullopt},
        {"backspace", [&] { key(KeyPress, XK_BackSpace, 0); }, keyEvent(K::kKeyDown, 0, V::kBack)},
        {"tab", [&] { key(KeyPress, XK_Tab, 0); }, keyEvent(K::kKeyDown, 0, V::kTab)},
        {"return", [&] { key(KeyPress, XK_Return, 0); }, keyEvent(K::kKeyDown, 0, V::kReturn)},
        {"keypad enter", [&] { key(KeyPress, XK_KP_Enter, 0); },
         keyEvent(K::kKeyDown, 0, V::kReturn)},
        {"escape", [&] { key(KeyPress, XK_Escape, 0); }, keyEvent(K::kKeyDown, 0, V::kEscape)},
        {"home", [&] { key(KeyPress, XK_Home, 0); }, keyEvent(K::kKeyDown, 0, V::kHome)},
        {"end with shift", [&] { key(KeyPress, XK_End, ShiftMask); },
         keyEvent(K::kKeyDown, 0, V::kEnd, kShift)},
        {"left", [&] { key(KeyPress, XK_Left, 0); }, keyEvent(K::kKeyDown, 0, V::kLeft)},
        {"right", [&] { key(KeyPress, XK_Right, 0); }, keyEvent(K::kKeyDown, 0, V::kRight)},
        {"delete", [&] { key(KeyPress, XK_Delete, 0); }, keyEvent(K::kKeyDown, 0, V::kDelete)},
        {"delete released", [&] { key(KeyRelease, XK_Delete, 0); },
         keyEvent(K::kKeyUp, 0, V::kDelete)},
        {"exposure sent", [&] { expose(5, 6, 10, 20); }, exposed({5, 6, 15, 26})},
        {"exposure by the server", [&] { XClearArea(display(), child_, 30, 40, 7, 3, True); },
         exposed({30, 40, 37, 43})},
        {"the pointer moved by the server",
         [&] { XWarpPointer(display(), None, child_, 0, 0, 0, 0, 33, 44); },
         pointer(K::kMove, 33, 44, 0)},
    };
    // Both lists grow together, so an index into one names the row of the other. Rows without an
    // event add to neither.
    std::vector<std::string> expected, what;
    for (const Case& c : cases) {
        c.act();
        if (c.expected) expected.push_back(describe(*c.expected));
        if (c.expected) what.push_back(c.what);
    }
    XSync(display(), False);
    RecordingSink sink;
    pumpUntil(*window_, sink, expected.size());
    const std::vector<std::string> got = describe(sink.events);
    // Fatal, since the loop below indexes expected and what by the positions in got.
    ASSERT_EQ(got.size(), expected.size()) << ::testing::PrintToString(got);
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << what[i];

    // All was handed over: another pump finds nothing and does not wait.
    RecordingSink after;
    window_->pumpEvents(after);
    EXPECT_TRUE(after.events.empty());
}

TEST_F(X11InputTest, KeysFollowAKeyboardRemappedMeanwhile) {
    const KeyCode code = XKeysymToKeycode(display(), XK_q);
    ASSERT_NE(code, 0);
    // Sends the key code itself. key() would look XK_q up again, and after the remapping the
    // symbol is no longer on this key.
    auto press = [&] {
        XEvent e{};
        e.type = KeyPress;
        e.xkey.display = display();
        e.xkey.window = child_;
        e.xkey.root = DefaultRootWindow(display());
        e.xkey.keycode = code;
        e.xkey.same_screen = True;
        XSendEvent(display(), child_, False, KeyPressMask, &e);
        XSync(display(), False);
    };
    // The first key looked up loads the keyboard; the user then gives the key a
    // new character while the window is open.
    RecordingSink sink;
    press();
    // The first press must be read before the mapping changes, or it could be looked up in the new
    // one.
    pumpUntil(*window_, sink, 1);
    int perCode = 0;
    KeySym* old = XGetKeyboardMapping(display(), code, 1, &perCode);
    // Keeps all perCode symbols of the key, since the list from Xlib is freed at once and the
    // restore needs its full width.
    std::vector<KeySym> restore(old, old + perCode);
    XFree(old);
    // The first symbol is the plain one, the second the one with Shift. The press has state 0, so
    // 0xE9 is expected.
    KeySym symbols[] = {XK_eacute, XK_Eacute};
    XChangeKeyboardMapping(display(), code, 2, symbols, 1);
    // The server announces the new mapping to its clients. Syncing here puts the change ahead of
    // the next press.
    XSync(display(), False);
    press();
    // The sink still holds the first event, so the count waited for is 2.
    pumpUntil(*window_, sink, 2);
    // The mapping belongs to the server, not to this connection, and would outlast the test if it
    // were not put back.
    XChangeKeyboardMapping(display(), code, perCode, restore.data(), 1);
    XSync(display(), False);

    using K = InputEvent::Kind;
    EXPECT_EQ(describe(sink.events),
              (std::vector<std::string>{describe(keyEvent(K::kKeyDown, 'q', VirtualKey::kNone)),
                                        describe(keyEvent(K::kKeyDown, 0xE9, VirtualKey::kNone))}));
}

TEST_F(X11InputTest, KeysOfAnyLayoutArriveAsTheirCodePoints) {
    const KeyCode code = XKeysymToKeycode(display(), XK_q);
    ASSERT_NE(code, 0);
    int perCode = 0;
    KeySym* old = XGetKeyboardMapping(display(), code, 1, &perCode);
    std::vector<KeySym> restore(old, old + perCode);
    XFree(old);
    // Older key symbols such as XK_Cyrillic_a are not code points and need converting; those of
    // the Unicode block are 0x1000000 plus the code point, so 0x101F600 gives 0x1F600. A character
    // of 0 marks a row that must yield no event.
    const struct {
        KeySym symbol;
        unsigned state;
        int32_t character;
        int32_t modifiers;
    } cases[] = {
        {XK_eacute, 0, 0xE9, 0},
        {XK_nobreakspace, 0, 0xA0, 0},
        {XK_EuroSign, 0, 0x20AC, 0},
        {XK_EuroSign, ControlMask | Mod1Mask, 0x20AC, kControl | kAlt}, // AltGr
        {XK_aogonek, 0, 0x105, 0},
        {XK_Cyrillic_a, 0, 0x430, 0},
        {XK_Greek_OMEGA, 0, 0x3A9, 0},
        {0xaa9, 0, 0x2014, 0},      // the em dash of the publishing block
        {0x101F600, 0, 0x1F600, 0}, // a key symbol of the Unicode block
        {XK_dead_acute, 0, 0, 0},   // no character: nothing arrives
    };
    std::vector<std::string> expected, got;
    for (const auto& c : cases) {
        // The symbol fills both the plain and the Shift place of the key, replacing the row
        // before.
        KeySym symbols[] = {c.symbol, c.symbol};
        XChangeKeyboardMapping(display(), code, 2, symbols, 1);
        XSync(display(), False);
        XEvent e{};
        e.type = KeyPress;
        e.xkey.display = display();
        e.xkey.window = child_;
        e.xkey.root = DefaultRootWindow(display());
        e.xkey.keycode = code;
        e.xkey.state = c.state;
        e.xkey.same_screen = True;
        XSendEvent(display(), child_, False, KeyPressMask, &e);
        XSync(display(), False);
        // A new sink for each row, so waiting for one event means this row's press.
        RecordingSink sink;
        if (c.character != 0) {
            pumpUntil(*window_, sink, 1);
            expected.push_back(describe(
                keyEvent(InputEvent::Kind::kKeyDown, c.character, VirtualKey::kNone, c.modifiers)));
        } else {
            // With no event to wait for, one pump is enough; whatever it did hand over would land
            // in got and break the comparison.
            window_->pumpEvents(sink);
        }
        for (const InputEvent& event : sink.events)
            got.push_back(describe(event));
    }
    XChangeKeyboardMapping(display(), code, perCode, restore.data(), 1);
    XSync(display(), False);
    EXPECT_EQ(got, expected);
}

} // namespace
} // namespace tbx::test
