// The bundle's UI as a host shows it: the binary loaded with dlopen, the plug-in made and the
// editor opened in a window of the host's on an X server of the test's own, worked through
// XTest, and what the UI told the host checked: its size, port writes and touch gestures.
// The LV2 headers first: Xlib's macros (None, Bool) would break them.
#include "lv2/port_layout.h"
#include "programs/parameter_index.h"
#include "tools/lv2host/lv2_host.h"

#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include "tests/platform/gui_x11/xtest_pointer.h"
#include "tests/platform/gui_x11/xvfb_fixture.h"

#include <dlfcn.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace tbx;

constexpr char kPluginUri[] = "urn:korvane:tamborix";
constexpr char kUiUri[] = "urn:korvane:tamborix#ui";

// What the UI told the host, in order.
struct HostCall {
    enum Kind { kWrite, kTouchBegin, kTouchEnd } kind;
    uint32_t port;
    float value = 0.0f;
};

// The host's side of one UI: the features it gives and the calls it records.
struct UiHost {
    static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol,
                      const void* buffer) {
        auto* host = static_cast<UiHost*>(controller);
        float value = 0.0f;
        if (protocol == 0 && size == sizeof(float))
            std::memcpy(&value, buffer, sizeof value);
        else
            host->badWrites++;
        host->calls.push_back({HostCall::kWrite, port, value});
    }
    static int resized(LV2UI_Feature_Handle handle, int width, int height) {
        static_cast<UiHost*>(handle)->size = {width, height};
        return 0;
    }
    static void touched(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed) {
        static_cast<UiHost*>(handle)->calls.push_back(
            {grabbed ? HostCall::kTouchBegin : HostCall::kTouchEnd, port});
    }
    int count(HostCall::Kind kind, uint32_t port) const {
        int n = 0;
        for (const HostCall& c : calls)
            n += c.kind == kind && c.port == port;
        return n;
    }

    std::vector<HostCall> calls;
    int badWrites = 0;
    std::optional<std::pair<int, int>> size;
    LV2UI_Resize resize{this, resized};
    LV2UI_Touch touch{this, touched};
};

struct Lv2UiWindow : tbx::test::XvfbTest {
    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display(), &event, &error, &major, &minor))
            GTEST_SKIP() << "the X server has no XTest extension";
        binary = dlopen(TBX_LV2_BUNDLE "/tamborix.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(binary, nullptr) << dlerror();
        const auto pluginEntry =
            reinterpret_cast<LV2_Descriptor_Function>(dlsym(binary, "lv2_descriptor"));
        const auto uiEntry =
            reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(binary, "lv2ui_descriptor"));
        ASSERT_TRUE(pluginEntry != nullptr && uiEntry != nullptr);
        plugin = pluginEntry(0);
        ui = uiEntry(0);
        ASSERT_TRUE(plugin != nullptr && ui != nullptr);
        ASSERT_STREQ(ui->URI, kUiUri);
        const LV2_Feature* features[] = {&urids.mapFeature, nullptr};
        instance = plugin->instantiate(plugin, 44100.0, TBX_LV2_BUNDLE, features);
        ASSERT_NE(instance, nullptr);
        const auto* idleData =
            static_cast<const LV2UI_Idle_Interface*>(ui->extension_data(LV2_UI__idleInterface));
        ASSERT_NE(idleData, nullptr);
        idleInterface = *idleData;
        // At 0, 0 of the screen: window pixels are screen pixels.
        parent = makeTopLevel(630, 300);
    }
    void TearDown() override {
        if (uiHandle != nullptr) ui->cleanup(uiHandle);
        if (instance != nullptr) plugin->cleanup(instance);
        if (binary != nullptr) dlclose(binary);
        XvfbTest::TearDown();
    }

    // The UI opened in the parent with the features given; null when it refused.
    LV2UI_Handle openUi(UiHost& host, bool withTouch = true, bool withResize = true,
                        bool withInstance = true, bool withParent = true) {
        const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parent)};
        const LV2_Feature instanceFeature{LV2_INSTANCE_ACCESS_URI, instance};
        const LV2_Feature resizeFeature{LV2_UI__resize, &host.resize};
        const LV2_Feature touchFeature{LV2_UI__touch, &host.touch};
        std::vector<const LV2_Feature*> features = {&urids.mapFeature};
        if (withParent) features.push_back(&parentFeature);
        if (withInstance) features.push_back(&instanceFeature);
        if (withResize) features.push_back(&resizeFeature);
        if (withTouch) features.push_back(&touchFeature);
        features.push_back(nullptr);
        widget = nullptr;
        return ui->instantiate(ui, kPluginUri, TBX_LV2_BUNDLE, UiHost::write, &host, &widget,
                               features.data());
    }
    // Idles the UI, as a host does every 40 ms, until done() or 5 s have passed.
    bool idleUntil(LV2UI_Handle handle, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            if (idleInterface.idle(handle) != 0) return false;
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // The fader's handle dragged from the top halfway down: a volume of 0.125.
    void dragVolumeFader() {
        tbx::test::fakePointerMove(display(), 520, 43);
        tbx::test::fakeFirstButton(display(), true);
        tbx::test::fakePointerMove(display(), 520, 70);
        tbx::test::fakePointerMove(display(), 520, 97);
        tbx::test::fakeFirstButton(display(), false);
    }
    // The one window the UI put in the parent, with its size; 0 when none or several.
    Window editorWindow(unsigned* width = nullptr, unsigned* height = nullptr) {
        XSync(display(), False);
        const std::vector<Window> children = childrenOf(parent);
        if (children.size() != 1) return 0;
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display(), children[0], &attributes) == 0) return 0;
        if (width != nullptr) *width = static_cast<unsigned>(attributes.width);
        if (height != nullptr) *height = static_cast<unsigned>(attributes.height);
        return children[0];
    }

    lv2host::UridMap urids;
    void* binary = nullptr;
    const LV2_Descriptor* plugin = nullptr;
    const LV2UI_Descriptor* ui = nullptr;
    LV2UI_Idle_Interface idleInterface{};
    LV2_Handle instance = nullptr;
    LV2UI_Handle uiHandle = nullptr;
    LV2UI_Widget widget = nullptr;
    Window parent = 0;
};

TEST_F(Lv2UiWindow, OpensInTheParentAtItsSizeAndTellsTheHost) {
    UiHost host;
    uiHandle = openUi(host);
    ASSERT_NE(uiHandle, nullptr);
    unsigned width = 0, height = 0;
    const Window editor = editorWindow(&width, &height);
    ASSERT_NE(editor, 0u);
    EXPECT_EQ(reinterpret_cast<Window>(widget), editor);
    EXPECT_EQ(width, 630u);
    EXPECT_EQ(height, 300u);
    EXPECT_EQ(host.size, std::make_pair(630, 300));
    EXPECT_TRUE(idleUntil(uiHandle, [] { return true; }));
    EXPECT_TRUE(host.calls.empty()); // opening and idling change nothing
}

TEST_F(Lv2UiWindow, ADragOnTheVolumeFaderWritesItsPortInsideATouch) {
    UiHost host;
    uiHandle = openUi(host);
    ASSERT_NE(uiHandle, nullptr);
    ASSERT_TRUE(idleUntil(uiHandle, [] { return true; }));
    dragVolumeFader();
    const uint32_t port = lv2ControlPort(paramIndex(kParamVolume, 0));
    ASSERT_TRUE(idleUntil(uiHandle, [&] { return host.count(HostCall::kTouchEnd, port) == 1; }));
    EXPECT_EQ(host.badWrites, 0);
    ASSERT_GE(host.calls.size(), 3u);
    EXPECT_EQ(host.calls.front().kind, HostCall::kTouchBegin);
    EXPECT_EQ(host.calls.front().port, port);
    EXPECT_EQ(host.calls.back().kind, HostCall::kTouchEnd);
    EXPECT_EQ(host.count(HostCall::kTouchBegin, port), 1);
    // Every write between the two, all to the volume port; the last is where the drag ended.
    for (size_t i = 1; i + 1 < host.calls.size(); ++i) {
        EXPECT_EQ(host.calls[i].kind, HostCall::kWrite);
        EXPECT_EQ(host.calls[i].port, port);
    }
    EXPECT_FLOAT_EQ(host.calls[host.calls.size() - 2].value, 0.125f);
}

// A host without touch still gets the writes; a host without resize still gets the window.
TEST_F(Lv2UiWindow, WithoutTouchOrResizeTheDragStillWritesThePort) {
    UiHost host;
    uiHandle = openUi(host, /*withTouch=*/false, /*withResize=*/false);
    ASSERT_NE(uiHandle, nullptr);
    EXPECT_NE(editorWindow(), 0u);
    EXPECT_FALSE(host.size.has_value());
    ASSERT_TRUE(idleUntil(uiHandle, [] { return true; }));
    dragVolumeFader();
    const uint32_t port = lv2ControlPort(paramIndex(kParamVolume, 0));
    ASSERT_TRUE(idleUntil(
        uiHandle, [&] { return !host.calls.empty() && host.calls.back().value == 0.125f; }));
    EXPECT_EQ(host.count(HostCall::kWrite, port), static_cast<int>(host.calls.size()));
}

TEST_F(Lv2UiWindow, RefusesWithoutItsRequiredFeaturesOrAnotherPluginsUri) {
    UiHost host;
    EXPECT_EQ(openUi(host, true, true, /*withInstance=*/false), nullptr);
    EXPECT_EQ(openUi(host, true, true, true, /*withParent=*/false), nullptr);
    const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parent)};
    const LV2_Feature instanceFeature{LV2_INSTANCE_ACCESS_URI, instance};
    const LV2_Feature* features[] = {&parentFeature, &instanceFeature, nullptr};
    EXPECT_EQ(
        ui->instantiate(ui, "urn:other", TBX_LV2_BUNDLE, UiHost::write, &host, &widget, features),
        nullptr);
    EXPECT_EQ(editorWindow(), 0u);
    EXPECT_TRUE(childrenOf(parent).empty());
}

TEST_F(Lv2UiWindow, CleanupTakesTheWindowAndTheUiOpensAgain) {
    UiHost first;
    uiHandle = openUi(first);
    ASSERT_NE(uiHandle, nullptr);
    // The editor is the instance's one: a second UI meanwhile is refused.
    UiHost other;
    EXPECT_EQ(openUi(other), nullptr);
    ASSERT_TRUE(idleUntil(uiHandle, [] { return true; }));
    ui->cleanup(uiHandle);
    uiHandle = nullptr;
    XSync(display(), False);
    EXPECT_TRUE(childrenOf(parent).empty());

    UiHost second;
    uiHandle = openUi(second);
    ASSERT_NE(uiHandle, nullptr);
    EXPECT_NE(editorWindow(), 0u);
    ASSERT_TRUE(idleUntil(uiHandle, [] { return true; }));
    dragVolumeFader();
    const uint32_t port = lv2ControlPort(paramIndex(kParamVolume, 0));
    ASSERT_TRUE(idleUntil(uiHandle, [&] { return second.count(HostCall::kTouchEnd, port) == 1; }));
    EXPECT_TRUE(first.calls.empty()); // the closed UI's host hears nothing more
}

// Hosts free the UI first; one that frees the instance first gets a UI that asks to close.
TEST_F(Lv2UiWindow, TheInstanceFreedUnderAnOpenUiLeavesAUiThatOnlyCloses) {
    UiHost host;
    uiHandle = openUi(host);
    ASSERT_NE(uiHandle, nullptr);
    ASSERT_TRUE(idleUntil(uiHandle, [] { return true; }));
    plugin->cleanup(instance);
    instance = nullptr;
    EXPECT_NE(idleInterface.idle(uiHandle), 0);
    XSync(display(), False);
    EXPECT_TRUE(childrenOf(parent).empty());
    ui->cleanup(uiHandle);
    uiHandle = nullptr;
}

} // namespace
