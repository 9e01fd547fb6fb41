// The built plug-in's editor in a real Win32 window, as a Windows host opens it: the
// host makes a window, passes its handle with effEditOpen, runs its message loop and
// idles the plug-in. What shows is copied back from the window; the user's click is
// a pair of real window messages, and the host sees the automation it makes.
#include "platform/gui/bitmap.h"
#include "samples/sample_registry.h"
#include "tests/platform/gui_win32/win32_host_window.h"
#include "tests/support/tamborix_host.h"
#include "tests/support/wav_bytes.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tbx;
using tbx::testing::callCount;
using tbx::testing::lastAutomated;

constexpr int kWidth = 630, kHeight = 300;
constexpr int32_t kMuteGroupOfChannel1 = 96;

struct EditorWin32Window : tbx::test::Win32WindowTest {
    void SetUp() override {
        Win32WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        plugin = tbx::testing::newTamborix();
        ASSERT_NE(plugin, nullptr);
        ASSERT_NE(plugin->effect(), nullptr);
    }
    void TearDown() override {
        if (plugin) plugin->dispatch(effEditClose);
        plugin.reset();
        Win32WindowTest::TearDown();
    }

    intptr_t openIn(HWND parent) { return plugin->dispatch(effEditOpen, 0, 0, parent); }
    // The host's loop and its idle calls, a few rounds of each.
    void idle(int rounds = 3) {
        for (int i = 0; i < rounds; ++i) {
            tbx::test::runHostMessages();
            plugin->dispatch(effEditIdle);
        }
        tbx::test::runHostMessages();
    }
    HWND editorIn(HWND parent) {
        const std::vector<HWND> children = tbx::test::childrenOf(parent);
        return children.size() == 1 ? children.front() : nullptr;
    }
    // What the panel should show at x, y: the pixel of the plug-in's own bitmap there.
    static uint32_t bitmapPixel(int32_t id, int32_t x, int32_t y) {
        CBitmap* bitmap = new CBitmap(id);
        const uint32_t pixel = bitmap->isLoaded() ? bitmap->pixels().pixel(x, y) : 0xFFFFFFFF;
        bitmap->forget();
        return pixel;
    }
    // Whether the screen shows the small button at left, top in its state lit or not.
    static bool showsSmallButton(const PixelBuffer& shown, int32_t left, int32_t top, bool lit) {
        for (int32_t y = 0; y < 14; ++y)
            for (int32_t x = 0; x < 20; ++x)
                if (shown.pixel(left + x, top + y) != bitmapPixel(259, x, y + (lit ? 14 : 0)))
                    return false;
        return true;
    }
    void expectThePanel(HWND parent) {
        const HWND editor = editorIn(parent);
        ASSERT_NE(editor, nullptr);
        RECT client{};
        GetClientRect(editor, &client);
        EXPECT_EQ(client.right, kWidth);
        EXPECT_EQ(client.bottom, kHeight);
        EXPECT_TRUE(IsWindowVisible(editor));
        const PixelBuffer shown = tbx::test::grab(editor);
        ASSERT_EQ(shown.width(), kWidth);
        // The panel under no control, the divider, the lit lamp of channel 1 and the
        // dark one of 2, and the three dark mute group buttons.
        EXPECT_EQ(shown.pixel(12, 290), bitmapPixel(128, 12, 290));
        EXPECT_EQ(shown.pixel(487, 150), bitmapPixel(128, 487, 150));
        EXPECT_EQ(shown.pixel(40 + 14, 10 + 10), bitmapPixel(256, 14, 30));
        EXPECT_EQ(shown.pixel(96 + 14, 10 + 10), bitmapPixel(256, 14, 10));
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_TRUE(showsSmallButton(shown, 548, 16 + 18 * i, false)) << "m" << i + 1;
    }

    std::unique_ptr<host::PluginInstance> plugin;
};

TEST_F(EditorWin32Window, ShowsThePanelAndAClickOnM2AutomatesTheChannelsMuteGroup) {
    const HWND parent = host(kWidth, kHeight);
    ASSERT_EQ(openIn(parent), 1);
    ERect* rect = nullptr;
    ASSERT_EQ(plugin->dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right - rect->left, kWidth);
    EXPECT_EQ(rect->bottom - rect->top, kHeight);
    idle();
    expectThePanel(parent);

    // The user clicks m2 (548, 34 to 568, 48); the window procedure runs in the
    // host's loop, the editor acts at the next idle call.
    const HWND editor = editorIn(parent);
    ASSERT_NE(editor, nullptr);
    plugin->clearCalls();
    PostMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(558, 41));
    PostMessageW(editor, WM_LBUTTONUP, 0, MAKELPARAM(558, 41));
    ASSERT_TRUE(tbx::test::runHostUntil([&] {
        plugin->dispatch(effEditIdle);
        return lastAutomated(*plugin, kMuteGroupOfChannel1).has_value();
    }));
    EXPECT_EQ(lastAutomated(*plugin, kMuteGroupOfChannel1), 2.0f);
    EXPECT_EQ(callCount(*plugin, audioMasterBeginEdit, kMuteGroupOfChannel1), 1);
    EXPECT_EQ(callCount(*plugin, audioMasterEndEdit, kMuteGroupOfChannel1), 1);
    idle();
    const PixelBuffer shown = tbx::test::grab(editor);
    EXPECT_TRUE(showsSmallButton(shown, 548, 34, true));
    EXPECT_TRUE(showsSmallButton(shown, 548, 16, false));
    EXPECT_TRUE(showsSmallButton(shown, 548, 52, false));
}

// A right click, or a click with Control held, on channel 4's lamp plays it alone on its
// sub pair, not channel 5 which shares its root; the host hears of nothing and the strip
// stays on channel 1.
TEST_F(EditorWin32Window, ARightOrControlClickOnALampPlaysOnlyItsChannel) {
    constexpr int32_t kHeard = 3, kFrames = 256;
    tbx::testing::ScratchFolder folder;
    for (const int32_t c : {kHeard, kHeard + 1}) {
        const std::string path =
            folder.write(std::to_string(c) + ".wav",
                         tbx::testing::wav16(1, std::vector<int16_t>(20 * kFrames, 8000)));
        ASSERT_FALSE(path.empty());
        plugin->setParameter(144 + c, c == kHeard ? 1.0f : 0.0f);
        plugin->setParameter(192 + c, 50.0f);
        plugin->setParameter(288 + c, static_cast<float>(storeSamplePath(path)));
    }
    const HWND parent = host(kWidth, kHeight);
    ASSERT_EQ(openIn(parent), 1);
    idle();
    const HWND editor = editorIn(parent);
    ASSERT_NE(editor, nullptr);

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
    const VstMidiEvent note = host::midiEvent(0, 0x90, 50, 100);
    ASSERT_TRUE(tbx::test::runHostUntil([&] { // the loader thread fills both
        silence();
        plugin->sendEvents({&note, 1});
        render();
        return sounds(0) && sounds(2);
    }));
    const std::vector<float> expected = out.channel(2);
    silence();
    plugin->clearCalls();

    const LPARAM lamp = MAKELPARAM(40 + 56 * kHeard + 14, 20);
    const struct {
        const char* what;
        UINT down, up;
        WPARAM held;
    } cases[] = {{"right click", WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON},
                 {"control click", WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON | MK_CONTROL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PostMessageW(editor, c.down, c.held, lamp);
        PostMessageW(editor, c.up, c.held & MK_CONTROL, lamp);
        ASSERT_TRUE(tbx::test::runHostUntil([&] {
            plugin->dispatch(effEditIdle);
            render();
            return sounds(2);
        }));
        EXPECT_EQ(out.channel(2), expected);
        for (const int32_t o : {0, 1, 4, 5, 6, 7})
            EXPECT_FALSE(sounds(o)) << "output " << o;
        silence();
    }
    for (const int32_t opcode : {audioMasterAutomate, audioMasterBeginEdit, audioMasterEndEdit})
        EXPECT_EQ(plugin->countCalls(opcode), 0) << opcode;

    PostMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(558, 41));
    PostMessageW(editor, WM_LBUTTONUP, 0, MAKELPARAM(558, 41));
    ASSERT_TRUE(tbx::test::runHostUntil([&] {
        plugin->dispatch(effEditIdle);
        return lastAutomated(*plugin, kMuteGroupOfChannel1).has_value();
    }));
    EXPECT_FALSE(lastAutomated(*plugin, kMuteGroupOfChannel1 + kHeard).has_value());
}

TEST_F(EditorWin32Window, OpensAgainInANewWindowAndRepaintsWhatTheSystemAsksFor) {
    const HWND first = host(kWidth, kHeight + 6);
    ASSERT_EQ(openIn(first), 1);
    idle();
    expectThePanel(first);
    plugin->dispatch(effEditClose);
    EXPECT_TRUE(tbx::test::childrenOf(first).empty());

    const HWND second = host(kWidth, kHeight);
    ASSERT_EQ(openIn(second), 1);
    idle();
    expectThePanel(second);
    // Covered and uncovered, say: the system asks for a repaint, with no idle call.
    const HWND editor = editorIn(second);
    ASSERT_NE(editor, nullptr);
    InvalidateRect(editor, nullptr, TRUE);
    UpdateWindow(editor);
    expectThePanel(second);
}

TEST_F(EditorWin32Window, NoWindowOrADeadOneIsRefusedAndAHostThatDestroysItsWindowFirstIsSafe) {
    EXPECT_EQ(openIn(nullptr), 0);
    const HWND gone = host(100, 100);
    DestroyWindow(gone);
    EXPECT_EQ(openIn(gone), 0);
    idle(); // harmless after a refusal
    plugin->dispatch(effEditClose);

    // The host takes its window down before closing the editor.
    const HWND parent = host(kWidth, kHeight);
    ASSERT_EQ(openIn(parent), 1);
    idle();
    DestroyWindow(parent);
    idle();
    plugin->dispatch(effEditClose);

    // And the instance still opens in a good window afterwards.
    const HWND good = host(kWidth, kHeight);
    ASSERT_EQ(openIn(good), 1);
    idle();
    expectThePanel(good);
}

} // namespace
