// Opening and closing as hosts do it: refused parents, reopening in new parents
// many times, a parent the host destroys first, calls with nothing open. Through
// all of it the host's own X error handler is never called and stays installed,
// and every connection we made is closed again.
#include "tests/platform/gui_x11/window_test_support.h"
#include "tests/platform/gui_x11/xvfb_fixture.h"

#include <functional>

namespace tbx::test {
namespace {

// Each test opens a NativeWindow in parents made on the fixture's own connection, then looks from
// that side at what the server holds: the parent's children, their pixels, and the calls the
// host's error handler got. Leaks are found by counting the process's open descriptors. That
// baseline is taken while the window under test is closed, so an equal count after close() means
// its connection has gone too.
constexpr int kWidth = 40, kHeight = 30;

class X11LifetimeTest : public XvfbTest {
  protected:
    // An X window is a number, not an address. The id travels inside the pointer value and must
    // not be dereferenced; id 0 becomes a null pointer.
    void* asParent(Window window) { return reinterpret_cast<void*>(window); }

    // Made while the fixture is constructed, before SetUp() has started a server or set DISPLAY,
    // and destroyed after TearDown() has stopped it. Creating it must therefore need no display,
    // and the tests close it before they end.
    std::unique_ptr<NativeWindow> window_ = createSystemWindow();
};

TEST_F(X11LifetimeTest, RefusesParentsItCannotUse) {
    const Window top = makeTopLevel(kWidth, kHeight);
    const Window destroyed = makeTopLevel(kWidth, kHeight);
    XDestroyWindow(display(), destroyed);
    const Pixmap pixmap =
        XCreatePixmap(display(), top, 4, 4, static_cast<unsigned>(DefaultDepth(display(), 0)));
    XSetWindowAttributes none{};
    // The protocol demands depth 0 and border 0 for an InputOnly window; other values get BadMatch
    // and no window to test with.
    const Window inputOnly = XCreateWindow(display(), DefaultRootWindow(display()), 0, 0, kWidth,
                                           kHeight, 0, 0, InputOnly, CopyFromParent, 0, &none);
    // Xlib queues requests. Without this the server might not yet have destroyed or created these
    // windows when another connection asks about them.
    XSync(display(), False);
    struct Case {
        const char* what;
        Window parent;
        int32_t width, height;
    };
    // The last four cases use a parent that works, so only the size can be the reason for
    // refusing. 40000 would fit an unsigned 16-bit size but is past 32767, the largest signed
    // 16-bit coordinate.
    const Case cases[] = {
        {"a window id of 0", 0, kWidth, kHeight},
        {"a window the host destroyed", destroyed, kWidth, kHeight},
        {"a pixmap", pixmap, kWidth, kHeight},
        {"an id nobody holds", 0x1FFFFFFF, kWidth, kHeight},
        {"a window that takes no drawing", inputOnly, kWidth, kHeight},
        {"no width", top, 0, kHeight},
        {"no height", top, kWidth, 0},
        {"a negative width", top, -kWidth, kHeight},
        {"more than a window can be", top, 40000, kHeight},
    };
    const int descriptors = openDescriptorCount();
    HostErrorHandler host;
    for (const Case& c : cases) {
        // The same object goes through every case, so anything a refusal left behind would also
        // disturb the next one.
        EXPECT_FALSE(window_->open(asParent(c.parent), c.width, c.height)) << c.what;
        EXPECT_EQ(host.calls(), 0) << c.what;
        EXPECT_TRUE(host.installed()) << c.what;
        EXPECT_EQ(openDescriptorCount(), descriptors) << c.what << ": a connection left open";
        EXPECT_TRUE(childrenOf(top).empty()) << c.what;
        // Refused, it is closed: all of these do nothing.
        window_->blit(PixelBuffer(kWidth, kHeight), {0, 0, kWidth, kHeight});
        RecordingSink sink;
        window_->pumpEvents(sink);
        EXPECT_TRUE(sink.events.empty()) << c.what;
        window_->close();
    }
    EXPECT_EQ(host.calls(), 0);
    // And a usable parent still works afterwards.
    EXPECT_TRUE(window_->open(asParent(top), kWidth, kHeight));
    window_->close();
    XFreePixmap(display(), pixmap);
}

TEST_F(X11LifetimeTest, ReopensInANewParentEachTimeLeavingNothingBehind) {
    const int descriptors = openDescriptorCount();
    HostErrorHandler host;
    for (uint32_t round = 0; round < 6; ++round) {
        const Window top = makeTopLevel(kWidth, kHeight);
        ASSERT_TRUE(window_->open(asParent(top), kWidth, kHeight)) << "round " << round;
        const std::vector<Window> children = childrenOf(top);
        ASSERT_EQ(children.size(), 1u) << "round " << round;
        EXPECT_EQ(window_->id(), children[0]) << "round " << round; // what a host embeds
        // Each round has its own colour, from 0, 255, 128 in round 0 to 200, 55, 128 in round 5,
        // so pixels left from an earlier round cannot pass.
        const uint32_t colour = rgb(40 * round, 255 - 40 * round, 128);
        window_->blit(PixelBuffer(kWidth, kHeight, colour), {0, 0, kWidth, kHeight});
        // The far corner shows that the blit covered the whole area. The comparison can be exact
        // because the default screen is 24 bits deep.
        EXPECT_EQ(pixelAt(children[0], kWidth - 1, kHeight - 1), colour) << "round " << round;
        window_->close();
        EXPECT_EQ(window_->id(), 0u) << "round " << round;
        EXPECT_TRUE(childrenOf(top).empty()) << "round " << round;
        EXPECT_EQ(openDescriptorCount(), descriptors) << "round " << round;
        XDestroyWindow(display(), top);
    }
    EXPECT_EQ(host.calls(), 0);
    EXPECT_TRUE(host.installed());
}

TEST_F(X11LifetimeTest, OpeningAgainWithoutClosingMovesToTheNewParent) {
    const Window first = makeTopLevel(kWidth, kHeight);
    const Window second = makeTopLevel(kWidth, kHeight);
    const int descriptors = openDescriptorCount();
    ASSERT_TRUE(window_->open(asParent(first), kWidth, kHeight));
    // No close() comes between, so open() itself has to let go of the first window. A first
    // connection left open would show in the descriptor count at the end.
    ASSERT_TRUE(window_->open(asParent(second), kWidth, kHeight));
    EXPECT_TRUE(childrenOf(first).empty());
    EXPECT_EQ(childrenOf(second).size(), 1u);
    window_->close();
    EXPECT_TRUE(childrenOf(second).empty());
    EXPECT_EQ(openDescriptorCount(), descriptors);
}

TEST_F(X11LifetimeTest, OutlivesAParentTheHostDestroyedFirst) {
    // What the editor may still do between the host destroying its window and
    // telling the editor to close.
    const std::function<void(NativeWindow&)> blit = [](NativeWindow& w) {
        w.blit(PixelBuffer(kWidth, kHeight, kWhite), {0, 0, kWidth, kHeight});
    };
    // An expose may still be delivered after the parent is gone; any other kind of event fails the
    // test.
    const std::function<void(NativeWindow&)> pump = [](NativeWindow& w) {
        RecordingSink sink;
        w.pumpEvents(sink);
        for (const InputEvent& e : sink.events)
            EXPECT_EQ(e.kind, InputEvent::Kind::kExpose) << describe(e);
    };
    struct Case {
        const char* what;
        std::vector<std::function<void(NativeWindow&)>> calls;
    };
    const Case cases[] = {
        {"blit before hearing of it", {blit, pump, blit}},
        {"pump, then blit", {pump, blit}},
        {"close at once", {}},
    };
    const int descriptors = openDescriptorCount();
    HostErrorHandler host;
    for (const Case& c : cases) {
        const Window top = makeTopLevel(kWidth, kHeight);
        ASSERT_TRUE(window_->open(asParent(top), kWidth, kHeight)) << c.what;
        // Destroying a window destroys its subwindows, so the child is gone while window_ has not
        // been told. The XSync puts that before the calls below rather than somewhere among them.
        XDestroyWindow(display(), top);
        XSync(display(), False);
        for (const auto& call : c.calls)
            call(*window_);
        window_->close();
        EXPECT_EQ(host.calls(), 0) << c.what;
        EXPECT_TRUE(host.installed()) << c.what;
        EXPECT_EQ(openDescriptorCount(), descriptors) << c.what;
    }
}

TEST_F(X11LifetimeTest, CallsWithNothingOpenAreHarmless) {
    HostErrorHandler host;
    window_->close();
    window_->blit(PixelBuffer(kWidth, kHeight), {0, 0, kWidth, kHeight});
    RecordingSink sink;
    window_->pumpEvents(sink);
    EXPECT_TRUE(sink.events.empty());
    window_->close();
    const Window top = makeTopLevel(kWidth, kHeight);
    ASSERT_TRUE(window_->open(asParent(top), kWidth, kHeight));
    window_->close();
    window_->close();
    EXPECT_EQ(host.calls(), 0);
}

TEST_F(X11LifetimeTest, DestroyingAnOpenWindowClosesIt) {
    const Window top = makeTopLevel(kWidth, kHeight);
    const int descriptors = openDescriptorCount();
    {
        // A window of its own in an inner scope, so that its destructor has run before the checks.
        std::unique_ptr<NativeWindow> window = createSystemWindow();
        ASSERT_TRUE(window->open(asParent(top), kWidth, kHeight));
    }
    EXPECT_TRUE(childrenOf(top).empty());
    EXPECT_EQ(openDescriptorCount(), descriptors);
}

} // namespace
} // namespace tbx::test
