// The built plug-in's editor worked with a real pointer and keyboard: the test stands
// for the user through the X server's XTest extension and for the host by idling the
// plug-in, and checks what the plug-in told the host.
#include "samples/sample_registry.h"
#include "tests/platform/gui_x11/xvfb_fixture.h"
#include "tests/support/tamborix_host.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace tbx;
using tbx::testing::callCount;
using tbx::testing::lastAutomated;

struct EditorInput : tbx::test::XvfbTest {
    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display(), &event, &error, &major, &minor))
            GTEST_SKIP() << "the X server has no XTest extension";
        plugin = tbx::testing::newTamborix();
        ASSERT_NE(plugin, nullptr);
        ASSERT_NE(plugin->effect(), nullptr);
        host = makeTopLevel(630, 300); // at 0, 0 of the screen: window pixels are screen pixels
        ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(host)), 1);
        plugin->dispatch(effEditIdle);
        plugin->clearCalls();
    }
    void TearDown() override {
        if (plugin) plugin->dispatch(effEditClose);
        plugin.reset();
        XvfbTest::TearDown();
    }

    // Idles the plug-in, as a host does every 40 ms, until done() or 5 s have passed.
    bool idleUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            plugin->dispatch(effEditIdle);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void moveTo(int x, int y) {
        XTestFakeMotionEvent(display(), DefaultScreen(display()), x, y, CurrentTime);
        XSync(display(), False);
    }
    void button(bool down) {
        XTestFakeButtonEvent(display(), 1, down ? True : False, CurrentTime);
        XSync(display(), False);
    }
    void click(int x, int y) {
        moveTo(x, y);
        button(true);
        button(false);
    }
    void key(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display(), symbol);
        XTestFakeKeyEvent(display(), code, True, CurrentTime);
        XTestFakeKeyEvent(display(), code, False, CurrentTime);
        XSync(display(), False);
    }

    std::unique_ptr<host::PluginInstance> plugin;
    Window host = 0;
};

TEST_F(EditorInput, AUserSelectsAChannelSetsItsControlsAndNamesIt) {
    const int32_t c = 5;
    // Select channel 6 on its lamp, then light m2.
    click(40 + 56 * c + 14, 20);
    click(558, 41);
    ASSERT_TRUE(idleUntil([&] { return lastAutomated(*plugin, 96 + c).has_value(); }));
    EXPECT_EQ(lastAutomated(*plugin, 96 + c), 2.0f);
    EXPECT_EQ(callCount(*plugin, audioMasterBeginEdit, 96 + c), 1);
    EXPECT_EQ(callCount(*plugin, audioMasterEndEdit, 96 + c), 1);

    // Drag the fader's handle from the top halfway down: a volume of 0.125.
    moveTo(520, 43);
    button(true);
    moveTo(520, 70);
    moveTo(520, 97);
    button(false);
    ASSERT_TRUE(idleUntil([&] { return callCount(*plugin, audioMasterEndEdit, c) == 1; }));
    EXPECT_FLOAT_EQ(*lastAutomated(*plugin, c), 0.125f);
    EXPECT_EQ(callCount(*plugin, audioMasterBeginEdit, c), 1);

    // The forward root: open the keyboard on its display, pick the first C.
    click(573, 78);
    ASSERT_TRUE(idleUntil([] { return true; }));
    click(180 + 4, 70 + 4);
    ASSERT_TRUE(idleUntil([&] { return lastAutomated(*plugin, 192 + c).has_value(); }));
    EXPECT_EQ(lastAutomated(*plugin, 192 + c), 0.0f);

    // A name: into the field, over "<empty>", with the keyboard given to the window.
    click(29 + 56 * c + 25, 40);
    ASSERT_TRUE(idleUntil([] { return true; }));
    XSetInputFocus(display(), childrenOf(host).at(0), RevertToParent, CurrentTime);
    key(XK_End);
    for (int i = 0; i < 7; ++i)
        key(XK_BackSpace);
    for (KeySym letter : {XK_h, XK_a, XK_t})
        key(letter);
    key(XK_Return);
    ASSERT_TRUE(idleUntil([&] { return lastAutomated(*plugin, 336 + c).has_value(); }));
    // The id stands for the typed text in the registry all instances share.
    EXPECT_EQ(lookupSampleLabel(static_cast<int32_t>(*lastAutomated(*plugin, 336 + c))), "hat");
}

} // namespace
