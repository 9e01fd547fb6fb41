// The Win32 window backend in a host's window: where the child goes, what shows
// after a blit and after the system asks for a repaint, input posted as real window
// messages, and the lifetimes a host puts it through.
#include "tests/platform/gui_win32/win32_host_window.h"

#include <memory>
#include <string>

namespace tbx::test {
namespace {

constexpr int kWidth = 120, kHeight = 90;

class RecordingSink : public InputSink {
  public:
    void handleEvent(const InputEvent& event) override { events.push_back(event); }
    std::vector<InputEvent> events;
};

std::string describe(const InputEvent& e) {
    std::string s = std::to_string(static_cast<int>(e.kind)) + ":";
    if (e.kind == InputEvent::Kind::kKeyDown || e.kind == InputEvent::Kind::kKeyUp)
        return s + "char " + std::to_string(e.key.character) + " key " +
               std::to_string(static_cast<int>(e.key.key));
    return s + std::to_string(e.where.x) + "," + std::to_string(e.where.y) + " buttons " +
           std::to_string(e.buttons);
}

std::vector<std::string> describe(const std::vector<InputEvent>& events) {
    std::vector<std::string> result;
    for (const InputEvent& e : events)
        result.push_back(describe(e));
    return result;
}

// A picture where a row or column off, or red and blue swapped, shows: each pixel
// holds its own position and a channel pattern.
PixelBuffer pattern(uint32_t salt) {
    PixelBuffer pixels(kWidth, kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            pixels.setPixel(x, y, rgb((x * 2 + salt) & 0xFF, (y * 2) & 0xFF, (x + y + 40) & 0xFF));
    return pixels;
}

// The first pixel where two pictures differ, for a failure message; "" when equal.
std::string firstDifference(const PixelBuffer& shown, const PixelBuffer& expected) {
    if (shown.width() != expected.width() || shown.height() != expected.height())
        return "size " + std::to_string(shown.width()) + "x" + std::to_string(shown.height());
    for (int32_t y = 0; y < shown.height(); ++y)
        for (int32_t x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != expected.pixel(x, y))
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": shown " +
                       std::to_string(shown.pixel(x, y)) + ", expected " +
                       std::to_string(expected.pixel(x, y));
    return "";
}

class Win32Window : public Win32WindowTest {
  protected:
    HWND openIn(HWND parent) {
        if (!window->open(parent, kWidth, kHeight)) return nullptr;
        runHostMessages();
        const std::vector<HWND> children = childrenOf(parent);
        return children.size() == 1 ? children[0] : nullptr;
    }
    // The host's loop runs the window procedure; the events wait for the idle pass.
    std::vector<std::string> idle() {
        runHostMessages();
        RecordingSink sink;
        window->pumpEvents(sink);
        return describe(sink.events);
    }

    std::unique_ptr<NativeWindow> window = createSystemWindow();
};

TEST_F(Win32Window, OpensAVisibleChildOfTheSizeAskedAtTheParentsTopLeft) {
    const HWND parent = host(kWidth + 30, kHeight + 20);
    const HWND child = openIn(parent);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(classOf(child), L"TamborixEditor");
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    EXPECT_NE(style & WS_CHILD, 0);
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_EQ(GetParent(child), parent);
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, kWidth);
    EXPECT_EQ(r.bottom, kHeight);
    EXPECT_EQ(window->id(), reinterpret_cast<uintptr_t>(child)); // what a host embeds
    window->close();
    EXPECT_EQ(window->id(), 0u);
    EXPECT_TRUE(childrenOf(parent).empty());
}

TEST_F(Win32Window, ShowsWhatIsBlittedAreaByAreaAndRepaintsFromTheLastPicture) {
    const HWND child = openIn(host(kWidth, kHeight));
    ASSERT_NE(child, nullptr);
    PixelBuffer pixels = pattern(0);
    window->blit(pixels, pixels.bounds());
    EXPECT_EQ(firstDifference(grab(child), pixels), "");

    // A change blitted for one area alone shows there and nowhere else.
    const PixelBuffer before = pixels;
    pixels = pattern(100);
    const CRect area{17, 23, 61, 58};
    window->blit(pixels, area);
    PixelBuffer expected = before;
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x)
            expected.setPixel(x, y, pixels.pixel(x, y));
    EXPECT_EQ(firstDifference(grab(child), expected), "");

    // The system asks for the whole window again: it comes from the last picture,
    // with no blit and no event for the toolkit.
    InvalidateRect(child, nullptr, TRUE);
    UpdateWindow(child);
    EXPECT_EQ(idle(), std::vector<std::string>{});
    EXPECT_EQ(firstDifference(grab(child), pixels), "");
}

TEST_F(Win32Window, PostedMouseAndKeyMessagesArriveAtTheIdlePassInOrder) {
    const HWND child = openIn(host(kWidth, kHeight));
    ASSERT_NE(child, nullptr);
    PostMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(37, 52));
    runHostMessages();
    // The press took the keyboard, for a text field, and the mouse, for the drag.
    EXPECT_EQ(GetFocus(), child);
    EXPECT_EQ(GetCapture(), child);
    PostMessageW(child, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 50));
    PostMessageW(child, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(44, 48));
    PostMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(44, 48));
    PostMessageW(child, WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, MAKELPARAM(5, 6));
    PostMessageW(child, WM_RBUTTONUP, MK_SHIFT, MAKELPARAM(5, 6));
    PostMessageW(child, WM_KEYDOWN, VK_LEFT, 0);
    PostMessageW(child, WM_CHAR, 0xE9, 0);
    PostMessageW(child, WM_KEYUP, VK_LEFT, 0);
    runHostMessages();
    EXPECT_EQ(GetCapture(), nullptr);
    // Two moves with nothing between them need only the last.
    const std::vector<std::string> expected = {
        "0:37,52 buttons 1", "1:44,48 buttons 1", "2:44,48 buttons 1", "0:5,6 buttons 12",
        "2:5,6 buttons 12",  "3:char 0 key 7",    "3:char 233 key 0",  "4:char 0 key 7",
    };
    RecordingSink sink;
    window->pumpEvents(sink);
    EXPECT_EQ(describe(sink.events), expected);
    EXPECT_EQ(idle(), std::vector<std::string>{}); // handed once
}

TEST_F(Win32Window, ADragWhoseMouseIsTakenAwayEndsWhereItWasLastSeen) {
    const HWND parent = host(kWidth, kHeight);
    const HWND child = openIn(parent);
    ASSERT_NE(child, nullptr);
    PostMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 11));
    PostMessageW(child, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(12, 13));
    runHostMessages();
    SetCapture(parent); // say, the host's own drag
    EXPECT_EQ(idle(), (std::vector<std::string>{"0:10,11 buttons 1", "1:12,13 buttons 1",
                                                "2:12,13 buttons 1"}));
    ReleaseCapture();
}

TEST_F(Win32Window, TwoWindowsAtOnceEachGetTheirOwnInput) {
    const HWND firstChild = openIn(host(kWidth, kHeight));
    auto other = createSystemWindow();
    const HWND secondParent = host(kWidth, kHeight);
    ASSERT_TRUE(other->open(secondParent, kWidth, kHeight));
    const HWND secondChild = childrenOf(secondParent).at(0);
    ASSERT_NE(firstChild, nullptr);
    PostMessageW(firstChild, WM_CHAR, 'a', 0);
    PostMessageW(secondChild, WM_CHAR, 'b', 0);
    runHostMessages();
    RecordingSink sink;
    other->pumpEvents(sink);
    EXPECT_EQ(describe(sink.events), std::vector<std::string>{"3:char 98 key 0"});
    EXPECT_EQ(idle(), std::vector<std::string>{"3:char 97 key 0"});
    other.reset(); // its window goes with it
    EXPECT_TRUE(childrenOf(secondParent).empty());
}

TEST_F(Win32Window, RefusesAParentThatIsNoWindowLeavingNothingOpen) {
    const HWND gone = host(50, 50);
    DestroyWindow(gone);
    for (void* parent : {static_cast<void*>(nullptr), static_cast<void*>(gone),
                         reinterpret_cast<void*>(static_cast<uintptr_t>(0x1234))}) {
        EXPECT_FALSE(window->open(parent, kWidth, kHeight));
        PixelBuffer pixels = pattern(0);
        window->blit(pixels, pixels.bounds()); // harmless
        EXPECT_EQ(idle(), std::vector<std::string>{});
        window->close();
    }
    // Nor a size that is no window's.
    const HWND parent = host(kWidth, kHeight);
    EXPECT_FALSE(window->open(parent, 0, kHeight));
    EXPECT_TRUE(childrenOf(parent).empty());
    // And the same object still opens in a good one.
    EXPECT_NE(openIn(parent), nullptr);
}

TEST_F(Win32Window, OpensAgainInANewParentAndInTheOldOneAfterAClose) {
    const HWND first = host(kWidth, kHeight);
    const HWND second = host(kWidth, kHeight);
    ASSERT_NE(openIn(first), nullptr);
    // Opened again without a close: the old window goes.
    const HWND child = openIn(second);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(childrenOf(first).empty());
    const PixelBuffer pixels = pattern(7);
    window->blit(pixels, pixels.bounds());
    EXPECT_EQ(firstDifference(grab(child), pixels), "");
    PostMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 2));
    EXPECT_EQ(idle(), std::vector<std::string>{"0:1,2 buttons 1"});
    window->close();
    window->close(); // twice is harmless
    EXPECT_TRUE(childrenOf(second).empty());
    EXPECT_NE(openIn(first), nullptr);
}

TEST_F(Win32Window, AParentTheHostDestroysFirstLeavesAWindowThatClosesHarmlessly) {
    const HWND parent = host(kWidth, kHeight);
    const HWND child = openIn(parent);
    ASSERT_NE(child, nullptr);
    PostMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    runHostMessages();
    DestroyWindow(parent);
    EXPECT_FALSE(IsWindow(child));
    // What was waiting is for a window that is gone.
    EXPECT_EQ(idle(), std::vector<std::string>{});
    const PixelBuffer pixels = pattern(1);
    window->blit(pixels, pixels.bounds());
    window->close();
    // And a new parent takes a new window.
    const HWND next = host(kWidth, kHeight);
    const HWND again = openIn(next);
    ASSERT_NE(again, nullptr);
    window->blit(pixels, pixels.bounds());
    EXPECT_EQ(firstDifference(grab(again), pixels), "");
}

} // namespace
} // namespace tbx::test
