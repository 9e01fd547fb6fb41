// The frame offscreen: presses reach the last-added view holding the point, a modal
// view takes them all, a press elsewhere ends a field's edit, only what was drawn is
// blitted, and a frame closed from inside a handler outlives the handler.
#include "platform/gui/frame.h"
#include "platform/gui/kick_button.h"
#include "platform/gui/offscreen_window.h"
#include "platform/gui/on_off_button.h"
#include "platform/gui/splash_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tbx;

// A bitmap of two stacked images of one colour each.
CBitmap* twoImages(int32_t width, int32_t height, uint32_t upper, uint32_t lower) {
    // Height is that of one image, so the buffer is twice as tall: for 10 by 10, rows 0 to 9 keep
    // the upper colour and rows 10 to 19 get the lower. The on/off button shows the lower image
    // when its value is 1.
    PixelBuffer pixels(width, height * 2, upper);
    pixels.fill(CRect(0, height, width, height * 2), lower);
    // The caller holds the first reference and has to give it up with forget().
    return new CBitmap(std::move(pixels));
}

struct Report {
    int32_t tag;
    float value;
};

// Tag and value are copied at the moment of the call, since the control's value goes on changing
// afterwards.
class Recorder : public CControlListener {
  public:
    void valueChanged(CDrawContext*, CControl* control) override {
        reports.push_back({control->getTag(), control->getValue()});
    }
    std::vector<Report> reports;
};

// A view that notes what reaches it.
class Probe : public CView {
  public:
    // A press is logged as the id and a lost focus as its negative, so ids must be above 0 for the
    // two to be told apart. The log is shared between probes, which makes the order of calls
    // across views visible.
    Probe(const CRect& size, std::vector<int>& log, int id) : CView(size), log_(log), id_(id) {}
    void mouse(CDrawContext*, CPoint, int32_t) override { log_.push_back(id_); }
    void looseFocus(CDrawContext*) override { log_.push_back(-id_); }

  private:
    std::vector<int>& log_;
    int id_;
};

InputEvent pressAt(int32_t x, int32_t y, int32_t buttons = kLButton) {
    return pointerEvent(InputEvent::Kind::kPress, {x, y}, buttons);
}

// No button is held any more once the release arrives, hence the 0.
InputEvent releaseAt(int32_t x, int32_t y) {
    return pointerEvent(InputEvent::Kind::kRelease, {x, y}, 0);
}

InputEvent moveTo(int32_t x, int32_t y) { return pointerEvent(InputEvent::Kind::kMove, {x, y}); }

struct FrameFixture : ::testing::Test {
    // window and pixels are declared before frame, so they are ready when its constructor receives
    // them and are destroyed after it. Keep that order.
    FrameFixture()
        : frame(std::make_unique<CFrame>(CRect(0, 0, 100, 60), nullptr, window, pixels)) {}
    OffscreenWindow window;
    OffscreenWindow* screen = &window;
    PixelBuffer pixels;
    std::unique_ptr<CFrame> frame;
    std::vector<int> log;
};

TEST_F(FrameFixture, PressesReachTheLastAddedViewHoldingThePointEdgesIncluded) {
    frame->addView(new Probe(CRect(0, 0, 50, 50), log, 1));
    frame->addView(new Probe(CRect(40, 10, 60, 20), log, 2)); // over the first
    // Right and bottom edges count as inside here, unlike in pixel areas: 60,20 still hits the
    // second view and 50,50 the first, while 61,20 and 51,50 hit nobody.
    const struct {
        CPoint at;
        int reached; // 0: nobody
    } cases[] = {
        {{5, 5}, 1},   {{45, 15}, 2}, {{40, 10}, 2}, {{60, 20}, 2},
        {{61, 20}, 0}, {{50, 50}, 1}, {{51, 50}, 0},
    };
    for (const auto& c : cases) {
        log.clear();
        frame->handleEvent(pressAt(c.at.x, c.at.y));
        // Ends the press so that it cannot affect the next case. The log must still hold one entry
        // at most, so the release may not reach mouse().
        frame->handleEvent(releaseAt(c.at.x, c.at.y));
        EXPECT_EQ(log, c.reached == 0 ? std::vector<int>{} : std::vector<int>{c.reached})
            << c.at.x << "," << c.at.y;
    }
}

TEST_F(FrameFixture, AModalViewTakesPressesOnlyInsideItAndAPressElsewhereEndsTheFocus) {
    auto* under = new Probe(CRect(0, 0, 100, 60), log, 1);
    auto* modal = new Probe(CRect(10, 10, 20, 20), log, 2);
    frame->addView(modal);
    // Added last and covering the whole frame, this view would get both presses below if the modal
    // view did not come first.
    frame->addView(under);
    frame->setModalView(modal);
    frame->handleEvent(pressAt(50, 50)); // outside the modal view: nobody
    frame->handleEvent(pressAt(15, 15)); // inside: the modal one, though another is on top
    // A single entry: the press at 50,50 reached neither view.
    EXPECT_EQ(log, (std::vector<int>{2}));

    frame->setModalView(nullptr);
    log.clear();
    // The same probe now only has the focus, so a press elsewhere is free to reach the view under
    // it.
    frame->setFocusView(modal);
    frame->handleEvent(pressAt(50, 50));
    EXPECT_EQ(log, (std::vector<int>{-2, 1})); // the focus ends before the press lands
    EXPECT_EQ(frame->getFocusView(), nullptr);
}

TEST_F(FrameFixture, ButtonsToggleKickAndReportEachChange) {
    Recorder recorder;
    CBitmap* lamp = twoImages(10, 10, rgb(20, 20, 20), rgb(250, 150, 0));
    auto* onOff = new COnOffButton(CRect(0, 0, 10, 10), &recorder, 7, lamp);
    auto* kick = new CKickButton(CRect(20, 0, 30, 10), &recorder, 8, 10, lamp, CPoint{});
    lamp->forget(); // the buttons hold their own references
    frame->addView(onOff);
    frame->addView(kick);
    // Draws everything once. The pixel checks that follow have no idle() between press and
    // reading, so they show that handling an event redraws the button itself.
    frame->idle();

    frame->handleEvent(pressAt(5, 5));
    frame->handleEvent(releaseAt(5, 5));
    EXPECT_EQ(frame->pixels().pixel(5, 5), rgb(250, 150, 0)); // drawn lit at once
    // The right button toggles as well, here back to 0 and the upper image.
    frame->handleEvent(pressAt(5, 5, kRButton));
    EXPECT_EQ(frame->pixels().pixel(5, 5), rgb(20, 20, 20));

    frame->handleEvent(pressAt(25, 5));
    // The kick button spans x 20 to 30, so 40 is outside while the press is still held.
    frame->handleEvent(moveTo(40, 5)); // out: released in effect
    frame->handleEvent(moveTo(41, 5)); // still out: no change, no report
    frame->handleEvent(moveTo(25, 5));
    frame->handleEvent(releaseAt(25, 5));
    // The on/off button reports once for each press and not for its release. The kick button
    // reports 1 on the press, 0 on leaving, 1 on coming back and 0 on the release; the move from
    // 40 to 41 adds nothing.
    const std::vector<std::pair<int32_t, float>> expected = {{7, 1.0f}, {7, 0.0f}, {8, 1.0f},
                                                             {8, 0.0f}, {8, 1.0f}, {8, 0.0f}};
    // The loop indexes the reports by the expected count, so a shorter list has to stop the test
    // here.
    ASSERT_EQ(recorder.reports.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(recorder.reports[i].tag, expected[i].first) << i;
        EXPECT_EQ(recorder.reports[i].value, expected[i].second) << i;
    }
}

TEST_F(FrameFixture, ASplashOpensModalAtItsShownPlaceAndShutsWithTheNextPressInside) {
    Recorder recorder;
    CBitmap* picture = new CBitmap(PixelBuffer(40, 30, rgb(0, 0, 200)));
    // The first rectangle is the small place to press while shut. The second is where the picture
    // opens, 40 by 30 like the picture itself, with 50,30 at its centre.
    auto* splash = new CSplashScreen(CRect(90, 50, 99, 59), &recorder, 9, picture,
                                     CRect(30, 15, 70, 45), CPoint{});
    picture->forget();
    frame->addView(splash);
    frame->idle();
    EXPECT_EQ(frame->pixels().pixel(50, 30), kBlack); // shut: nothing of it shows

    frame->handleEvent(pressAt(95, 55));
    EXPECT_EQ(frame->getModalView(), splash);
    // The view's own rectangle changes while it is open, which moves the area that takes presses.
    EXPECT_EQ(splash->getViewSize(), CRect(30, 15, 70, 45));
    EXPECT_EQ(frame->pixels().pixel(50, 30), rgb(0, 0, 200));
    // The same point that opened the splash now lies outside its rectangle, and being modal it
    // keeps the press from going anywhere else.
    frame->handleEvent(pressAt(95, 55)); // outside the picture: ignored
    EXPECT_TRUE(splash->isOpen());
    frame->handleEvent(pressAt(50, 30));
    EXPECT_FALSE(splash->isOpen());
    EXPECT_EQ(frame->getModalView(), nullptr);
    // Closing must restore the small rectangle, or the splash could not be opened again from its
    // old place.
    EXPECT_EQ(splash->getViewSize(), CRect(90, 50, 99, 59));
    EXPECT_EQ(frame->pixels().pixel(50, 30), kBlack); // the frame drawn again
    // Two reports for three presses: the ignored one made none.
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_EQ(recorder.reports[0].value, 1.0f);
    EXPECT_EQ(recorder.reports[1].value, 0.0f);
}

TEST_F(FrameFixture, IdleBlitsTheWholeWindowOnceThenOnlyWhatChanged) {
    Recorder recorder;
    CBitmap* lamp = twoImages(10, 10, rgb(20, 20, 20), rgb(250, 150, 0));
    auto* left = new COnOffButton(CRect(0, 0, 10, 10), &recorder, 1, lamp);
    auto* right = new COnOffButton(CRect(90, 50, 100, 60), &recorder, 2, lamp);
    lamp->forget();
    frame->addView(left);
    frame->addView(right);

    frame->idle();
    EXPECT_EQ(screen->pixelsBlitted(), 100 * 60);
    frame->idle(); // nothing changed: nothing blitted
    EXPECT_EQ(screen->blitCount(), 1);

    // The values are set without an input event, so the changes wait for idle() to reach the
    // window.
    left->setValue(1.0f);
    right->setValue(1.0f);
    frame->idle();
    // Two small areas, not the span between them.
    EXPECT_EQ(screen->blitCount(), 3);
    // Each button is 10 by 10, which adds 200 to the first 6000. The buttons sit in opposite
    // corners, so one rectangle around both would have been the whole window, another 6000.
    EXPECT_EQ(screen->pixelsBlitted(), 100 * 60 + 2 * 100);
    // Reads the window's own copy rather than the frame's pixels, which shows that the blit
    // delivered the right content.
    EXPECT_EQ(screen->screen().pixel(95, 55), rgb(250, 150, 0));
}

// A view that closes its frame from inside its press, as a host that closes the editor
// from inside a call the handler made does, and notes what it meets afterwards.
class Closer : public CView {
  public:
    Closer(const CRect& size, std::vector<std::string>& log) : CView(size), log_(log) {}
    ~Closer() override { log_.push_back("deleted"); }
    void mouse(CDrawContext*, CPoint, int32_t) override {
        getFrame()->close();
        log_.push_back(getFrame()->isClosed() ? "closed, still there" : "open");
    }
    void mouseReleased(CDrawContext*, CPoint, int32_t) override { log_.push_back("release"); }

  private:
    std::vector<std::string>& log_;
};

TEST(FrameClose, AFrameClosedInsideAHandlerIsDeletedOnceThePumpIsDoneAndTakesNoMoreInput) {
    OffscreenWindow window;
    PixelBuffer pixels;
    auto* frame = new CFrame(CRect(0, 0, 100, 60), nullptr, window, pixels);
    std::vector<std::string> log;
    frame->addView(new Closer(CRect(0, 0, 50, 50), log));
    window.post(pressAt(5, 5));
    window.post(releaseAt(5, 5)); // taken by the same pump, after the close
    frame->pumpEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"closed, still there", "deleted"}));
    EXPECT_FALSE(window.isOpen()); // the window went at once
}

TEST(Bitmap, ReferencesKeepItUntilTheLastForgets) {
    // A new bitmap starts with one reference, its creator's, so remember() makes it two.
    CBitmap* bitmap = new CBitmap(PixelBuffer(2, 2));
    bitmap->remember();
    EXPECT_EQ(bitmap->references(), 2);
    bitmap->forget();
    EXPECT_EQ(bitmap->references(), 1);
    bitmap->forget(); // deleted here; the sanitizer run sees a leak or a double free
}

TEST(Bitmap, AMissingResourceIsAnEmptyBitmap) {
    // The test needs an id that no resource has. The result is still a real object with a
    // reference to give up, so callers need no null check but do have to call forget().
    CBitmap* missing = new CBitmap(9999);
    EXPECT_FALSE(missing->isLoaded());
    EXPECT_EQ(missing->getWidth(), 0);
    missing->forget();
}

} // namespace
