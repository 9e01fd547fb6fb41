// The built plug-in's editor in a real X window, as a Linux host opens it: the host
// makes a window, passes its id with effEditOpen, idles, closes, and opens again in
// a new window. What shows is read back from the server.
#include "platform/gui/bitmap.h"
#include "tests/platform/gui_x11/xvfb_fixture.h"
#include "tests/support/tamborix_host.h"

#include <cstdint>

namespace {

using namespace tbx;

struct EditorWindow : tbx::test::XvfbTest {
    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        plugin = tbx::testing::newTamborix();
        ASSERT_NE(plugin, nullptr);
        ASSERT_NE(plugin->effect(), nullptr);
    }
    void TearDown() override {
        plugin.reset();
        XvfbTest::TearDown();
    }

    intptr_t openIn(Window parent) {
        return plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent));
    }
    // The editor's own window in the host's, once it is there.
    Window editorIn(Window parent) {
        const std::vector<Window> children = childrenOf(parent);
        return children.size() == 1 ? children.front() : 0;
    }
    // What the panel should show at x, y: the pixel of the plug-in's own bitmap there.
    static uint32_t bitmapPixel(int32_t id, int32_t x, int32_t y) {
        CBitmap* bitmap = new CBitmap(id);
        const uint32_t pixel = bitmap->isLoaded() ? bitmap->pixels().pixel(x, y) : 0xFFFFFFFF;
        bitmap->forget();
        return pixel;
    }
    void expectThePanel(Window parent) {
        const Window editor = editorIn(parent);
        ASSERT_NE(editor, 0u);
        XWindowAttributes attributes;
        XGetWindowAttributes(display(), editor, &attributes);
        EXPECT_EQ(attributes.width, 630);
        EXPECT_EQ(attributes.height, 300);
        EXPECT_EQ(attributes.map_state, IsViewable);
        // The panel under no control, the lit lamp of channel 1 and the dark one of 2.
        EXPECT_EQ(pixelAt(editor, 12, 290), bitmapPixel(128, 12, 290));
        EXPECT_EQ(pixelAt(editor, 487, 150), bitmapPixel(128, 487, 150)); // the divider
        EXPECT_EQ(pixelAt(editor, 40 + 14, 10 + 10), bitmapPixel(256, 14, 30));
        EXPECT_EQ(pixelAt(editor, 96 + 14, 10 + 10), bitmapPixel(256, 14, 10));
    }

    std::unique_ptr<host::PluginInstance> plugin;
};

TEST_F(EditorWindow, OpensInTheHostsWindowShowsThePanelAndOpensAgainInANewOne) {
    const Window first = makeTopLevel(630, 306);
    ASSERT_EQ(openIn(first), 1);
    ERect* rect = nullptr;
    ASSERT_EQ(plugin->dispatch(effEditGetRect, 0, 0, &rect), 1); // Ardour asks only now
    EXPECT_EQ(rect->right - rect->left, 630);
    EXPECT_EQ(rect->bottom - rect->top, 300);
    plugin->dispatch(effEditIdle);
    expectThePanel(first);

    plugin->dispatch(effEditClose);
    XSync(display(), False);
    EXPECT_TRUE(childrenOf(first).empty());

    const Window second = makeTopLevel(630, 300);
    ASSERT_EQ(openIn(second), 1);
    plugin->dispatch(effEditIdle);
    expectThePanel(second);
    plugin->dispatch(effEditClose);
}

TEST_F(EditorWindow, NoWindowOrADeadOneIsRefused) {
    EXPECT_EQ(openIn(0), 0);
    const Window gone = makeTopLevel(100, 100);
    XDestroyWindow(display(), gone);
    XSync(display(), False);
    EXPECT_EQ(openIn(gone), 0);
    plugin->dispatch(effEditIdle); // harmless after a refusal
    plugin->dispatch(effEditClose);
    // And the instance still opens in a good window afterwards.
    const Window good = makeTopLevel(630, 300);
    ASSERT_EQ(openIn(good), 1);
    plugin->dispatch(effEditIdle);
    expectThePanel(good);
}

} // namespace
