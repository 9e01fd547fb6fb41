// The built plug-in's editor worked with a real pointer and keyboard: the test stands
// for the user through the X server's XTest extension and for the host by idling the
// plug-in, and checks what the plug-in told the host.
#include "samples/sample_registry.h"
#include "tests/platform/gui_x11/xtest_pointer.h"
#include "tests/platform/gui_x11/xvfb_fixture.h"
#include "tests/support/tamborix_host.h"
#include "tests/support/wav_bytes.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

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
    void moveTo(int x, int y) { tbx::test::fakePointerMove(display(), x, y); }
    void button(bool down) { tbx::test::fakeFirstButton(display(), down); }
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

    // Channel c's name field, where the editor lays it out.
    static int fieldLeft(int c) { return 29 + 56 * (c % 8); }
    static int fieldTop(int c) { return 32 + 46 * (c / 8); }
    // Opens the field of channel c, which has no name: it opens empty and takes the host's
    // key calls.
    void openEmptied(int c) {
        click(fieldLeft(c) + 25, fieldTop(c) + 8);
        ASSERT_TRUE(idleUntil([] { return true; }));
        ASSERT_EQ(plugin->dispatch(effEditKeyDown, 0, VKEY_END), 1);
    }
    // Ends the edit with Enter and answers the label id the plug-in automated for c.
    int32_t endEdit(int c) {
        plugin->dispatch(effEditKeyDown, 0, VKEY_RETURN);
        if (!idleUntil([&] { return lastAutomated(*plugin, 336 + c).has_value(); })) return -1;
        return static_cast<int32_t>(*lastAutomated(*plugin, 336 + c));
    }
    // Gives channel c the label id, as a host restoring a program does.
    void setLabel(int c, int32_t id) {
        plugin->setParameter(336 + c, static_cast<float>(id));
        idleUntil([] { return true; });
    }
    // What channel c's field shows on the screen, pixel by pixel.
    std::vector<unsigned long> fieldOnScreen(int c) {
        XSync(display(), False);
        const Window editor = childrenOf(host).at(0);
        XImage* image =
            XGetImage(display(), editor, fieldLeft(c), fieldTop(c), 50, 16, AllPlanes, ZPixmap);
        std::vector<unsigned long> pixels;
        if (image == nullptr) return pixels;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 50; ++x)
                pixels.push_back(XGetPixel(image, x, y));
        XDestroyImage(image);
        return pixels;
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

    // A name: into the field, which opens empty, with the keyboard given to the window.
    click(29 + 56 * c + 25, 40);
    ASSERT_TRUE(idleUntil([] { return true; }));
    XSetInputFocus(display(), childrenOf(host).at(0), RevertToParent, CurrentTime);
    for (KeySym letter : {XK_h, XK_a, XK_t})
        key(letter);
    key(XK_Return);
    ASSERT_TRUE(idleUntil([&] { return lastAutomated(*plugin, 336 + c).has_value(); }));
    // The id stands for the typed text in the registry all instances share.
    EXPECT_EQ(lookupSampleLabel(static_cast<int32_t>(*lastAutomated(*plugin, 336 + c))), "hat");
}

// A right click, or a click with Control held, on a lamp: the channel's sample once, at
// velocity 100, on its own outputs, and not on the channel that shares its root; nothing
// the host hears of, and the strip stays on the channel it showed.
TEST_F(EditorInput, ARightOrControlClickOnALampPlaysOnlyItsChannelAndSetsNothing) {
    constexpr int32_t kHeard = 3, kSameRoot = 4, kFrames = 256;
    tbx::testing::ScratchFolder folder;
    const struct {
        int32_t channel;
        int16_t value;
        float output; // the pair: 0 master, 1 sub 1
    } kit[] = {{kHeard, 12000, 1.0f}, {kSameRoot, 9000, 0.0f}};
    for (const auto& k : kit) {
        const std::string path =
            folder.write(std::to_string(k.channel) + ".wav",
                         tbx::testing::wav16(1, std::vector<int16_t>(20 * kFrames, k.value)));
        ASSERT_FALSE(path.empty());
        plugin->setParameter(144 + k.channel, k.output);
        plugin->setParameter(192 + k.channel, 50.0f);
        plugin->setParameter(288 + k.channel, static_cast<float>(storeSamplePath(path)));
    }
    host::AudioBuffers out(8, kFrames);
    const auto render = [&] {
        out.fill(-1.0f);
        plugin->processReplacing(out.data(), kFrames);
    };
    const auto sounds = [&](int32_t o) {
        return std::any_of(out.channel(o).begin(), out.channel(o).end(),
                           [](float v) { return v != 0.0f; });
    };
    const auto silence = [&] {
        const VstMidiEvent stop = host::midiEvent(0, 0xB0, 126, 0);
        plugin->sendEvents({&stop, 1});
        render();
    };
    // The loader thread fills both; a note on their root tells when, and is what the
    // click must sound like on sub 1 at velocity 100.
    const VstMidiEvent note = host::midiEvent(0, 0x90, 50, 100);
    ASSERT_TRUE(idleUntil([&] {
        silence();
        plugin->sendEvents({&note, 1});
        render();
        return sounds(0) && sounds(2);
    }));
    const std::vector<float> expected = out.channel(2);
    silence();
    plugin->clearCalls();

    const int lampX = 40 + 56 * kHeard + 14, lampY = 20;
    const struct {
        const char* what;
        unsigned int button;
        bool control;
    } cases[] = {{"right click", 3, false}, {"control click", 1, true}};
    const KeyCode control = XKeysymToKeycode(display(), XK_Control_L);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        moveTo(lampX, lampY);
        if (c.control) XTestFakeKeyEvent(display(), control, True, CurrentTime);
        tbx::test::fakeButton(display(), c.button, true);
        tbx::test::fakeButton(display(), c.button, false);
        if (c.control) XTestFakeKeyEvent(display(), control, False, CurrentTime);
        XSync(display(), False);
        // Heard at the first block after the editor took the click.
        ASSERT_TRUE(idleUntil([&] {
            render();
            return sounds(2);
        }));
        EXPECT_EQ(out.channel(2), expected);
        EXPECT_EQ(out.channel(3), expected);
        for (const int32_t o : {0, 1, 4, 5, 6, 7})
            EXPECT_FALSE(sounds(o)) << "output " << o;
        silence();
    }
    for (const int32_t opcode : {audioMasterAutomate, audioMasterBeginEdit, audioMasterEndEdit})
        EXPECT_EQ(plugin->countCalls(opcode), 0) << opcode;

    // The strip still shows channel 1: m2 sets channel 1's group.
    click(558, 41);
    ASSERT_TRUE(idleUntil([&] { return lastAutomated(*plugin, 96).has_value(); }));
    EXPECT_EQ(lastAutomated(*plugin, 96), 2.0f);
    EXPECT_FALSE(lastAutomated(*plugin, 96 + kHeard).has_value());
}

// Ctrl+A in a name field selects its whole text again, as the click into it did.
TEST_F(EditorInput, AClickAndControlASelectTheWholeNameSoTypingReplacesIt) {
    const int c = 6;
    setLabel(c, storeSampleLabel("snare"));
    click(fieldLeft(c) + 25, fieldTop(c) + 8);
    ASSERT_TRUE(idleUntil([] { return true; }));
    XSetInputFocus(display(), childrenOf(host).at(0), RevertToParent, CurrentTime);
    key(XK_s);
    key(XK_d);
    key(XK_End);
    const KeyCode control = XKeysymToKeycode(display(), XK_Control_L);
    XTestFakeKeyEvent(display(), control, True, CurrentTime);
    key(XK_a);
    XTestFakeKeyEvent(display(), control, False, CurrentTime);
    key(XK_k);
    key(XK_Return);
    ASSERT_TRUE(idleUntil([&] { return lastAutomated(*plugin, 336 + c).has_value(); }));
    EXPECT_EQ(lookupSampleLabel(static_cast<int32_t>(*lastAutomated(*plugin, 336 + c))), "k");

    // And through the host's key calls: a click, then "tom" over the name.
    click(fieldLeft(c) + 25, fieldTop(c) + 8);
    ASSERT_TRUE(idleUntil([] { return true; }));
    plugin->clearCalls();
    for (const int32_t character : {'t', 'o', 'm'})
        EXPECT_EQ(plugin->dispatch(effEditKeyDown, character, 0), 1);
    EXPECT_EQ(plugin->dispatch(effEditKeyDown, 0, VKEY_END), 1);
    EXPECT_EQ(plugin->dispatch(effEditKeyDown, 'a', 0, nullptr, MODIFIER_CONTROL), 1);
    EXPECT_EQ(plugin->dispatch(effEditKeyDown, 'x', 0), 1);
    EXPECT_EQ(lookupSampleLabel(endEdit(c)), "x");
}

TEST_F(EditorInput, CharactersTheHostPassesAreStoredAsUtf8) {
    const int c = 9;
    openEmptied(c);
    // The no-break space, e acute, the euro sign and a letter, as code points.
    for (const int32_t character : {0xA0, 0xE9, 0x20AC, int32_t{'x'}})
        EXPECT_EQ(plugin->dispatch(effEditKeyDown, character, 0), 1) << character;
    const int32_t id = endEdit(c);
    ASSERT_GE(id, 0);
    EXPECT_EQ(lookupSampleLabel(id), "\xC2\xA0\xC3\xA9\xE2\x82\xAC"
                                     "x");
    EXPECT_EQ(plugin->getParameter(336 + c), static_cast<float>(id));
}

TEST_F(EditorInput, AnEAcuteFromAKitFileAHostsKeyAndTheKeyboardIsOneTextDrawnAlike) {
    // A kit file's label, UTF-8 in the registry.
    const int32_t fromKit = storeSampleLabel("caf\xC3\xA9");
    ASSERT_GE(fromKit, 0);
    setLabel(1, fromKit);

    // The same typed through the host's key calls.
    openEmptied(2);
    for (const int32_t character : {int32_t{'c'}, int32_t{'a'}, int32_t{'f'}, 0xE9})
        plugin->dispatch(effEditKeyDown, character, 0);
    EXPECT_EQ(endEdit(2), fromKit) << "one text, stored once";

    // And on the window's own keyboard, a key given e acute.
    openEmptied(3);
    for (const int32_t character : {'c', 'a', 'f'})
        plugin->dispatch(effEditKeyDown, character, 0);
    ASSERT_TRUE(idleUntil([] { return true; }));
    const KeyCode code = XKeysymToKeycode(display(), XK_q);
    int perCode = 0;
    KeySym* old = XGetKeyboardMapping(display(), code, 1, &perCode);
    std::vector<KeySym> restore(old, old + perCode);
    XFree(old);
    KeySym eacute[] = {XK_eacute, XK_Eacute};
    XChangeKeyboardMapping(display(), code, 2, eacute, 1);
    XSetInputFocus(display(), childrenOf(host).at(0), RevertToParent, CurrentTime);
    key(XK_eacute);
    ASSERT_TRUE(idleUntil([&] { return true; }));
    XChangeKeyboardMapping(display(), code, perCode, restore.data(), 1);
    XSync(display(), False);
    EXPECT_EQ(endEdit(3), fromKit);

    const std::vector<unsigned long> kit = fieldOnScreen(1);
    ASSERT_FALSE(kit.empty());
    EXPECT_EQ(fieldOnScreen(2), kit);
    EXPECT_EQ(fieldOnScreen(3), kit);
    EXPECT_NE(fieldOnScreen(4), kit); // "<empty>": the fields do show their texts
}

TEST_F(EditorInput, ALabelThatIsNoUtf8ShowsTheMissingBoxForItsBadBytes) {
    // A Latin-1 byte, and a sequence cut short at the end: one box each, as a control
    // character (which has no glyph) shows.
    setLabel(1, storeSampleLabel("a\xE9z\xE2\x82"));
    setLabel(2, storeSampleLabel("a\x01z\x01"));
    const std::vector<unsigned long> bad = fieldOnScreen(1);
    ASSERT_FALSE(bad.empty());
    EXPECT_EQ(fieldOnScreen(2), bad);
    EXPECT_NE(fieldOnScreen(3), bad); // "<empty>": the label is shown
}

} // namespace
