// The sliders with the editor's geometry: where the handle is drawn for a value,
// and how presses and drags move it, drawn and reported at once.
#include "platform/gui/sliders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace tbx;

constexpr uint32_t kTrack = 0x203040;
constexpr uint32_t kHandle = 0xC04010;
constexpr uint32_t kScreen = 0x0A0B0C; // what lies around the slider

// One colour; the handle's top left pixel is white, so it must let the track show.
CBitmap* solid(int32_t width, int32_t height, uint32_t colour, bool whiteCorner) {
    PixelBuffer pixels(width, height, colour);
    if (whiteCorner) pixels.setPixel(0, 0, kWhite);
    return new CBitmap(std::move(pixels));
}

struct Report {
    float value;
    bool drawnFirst; // the slider showed the new value before it told the listener
};

class Recorder : public CControlListener {
  public:
    void valueChanged(CDrawContext*, CControl* control) override {
        reports.push_back({control->getValue(), !control->isDirty()});
    }
    std::vector<Report> reports;
};

enum class Kind { kFader, kPan };

// The editor's volume fader and pan slider, with bitmaps of their sizes.
struct Geometry {
    CRect size;
    int32_t minPos, maxPos;
    int32_t handleWidth, handleHeight;
    CPoint offsetHandle;
};

constexpr Geometry kFaderGeometry{{500, 16, 540, 168}, 28, 136, 38, 30, {1, 12}};
constexpr Geometry kPanGeometry{{548, 146, 598, 168}, 549, 585, 12, 22, {2, 0}};

struct SliderFixture : ::testing::Test {
    void make(Kind kind, int32_t style) {
        const Geometry& g = kind == Kind::kFader ? kFaderGeometry : kPanGeometry;
        CBitmap* handle = solid(g.handleWidth, g.handleHeight, kHandle, true);
        CBitmap* track = solid(g.size.width(), g.size.height(), kTrack, false);
        if (kind == Kind::kFader)
            slider = std::make_unique<CVerticalSlider>(g.size, &recorder, 103, g.minPos, g.maxPos,
                                                       handle, track, CPoint{}, style);
        else
            slider = std::make_unique<CHorizontalSlider>(g.size, &recorder, 104, g.minPos, g.maxPos,
                                                         handle, track, CPoint{}, style);
        slider->setOffsetHandle(g.offsetHandle);
        // The slider holds its own references now.
        handle->forget();
        track->forget();
        handleSize = {g.handleWidth, g.handleHeight};
    }

    uint32_t at(int32_t x, int32_t y) const { return pixels.pixel(x, y); }
    float value() const { return slider->getValue(); }
    void press(int32_t x, int32_t y, int32_t buttons = kLButton) {
        slider->mouse(&context, {x, y}, buttons);
    }
    void drag(int32_t x, int32_t y, int32_t buttons = kLButton) {
        slider->mouseMoved(&context, {x, y}, buttons);
    }

    PixelBuffer pixels{630, 300, kScreen};
    DirtyRegion dirty;
    CDrawContext context{pixels, dirty};
    Recorder recorder;
    std::unique_ptr<CSlider> slider;
    CPoint handleSize;
};

struct HandleCase {
    const char* name;
    Kind kind;
    int32_t style;
    float value;
    CPoint topLeft; // where the handle must be drawn
};

class SliderHandle : public SliderFixture, public ::testing::WithParamInterface<HandleCase> {};

TEST_P(SliderHandle, IsDrawnAtItsPlaceOverTheTrackWithWhiteLeftOut) {
    const HandleCase& c = GetParam();
    make(c.kind, c.style);
    slider->setValue(c.value);
    slider->update(&context);

    const int32_t left = c.topLeft.x, top = c.topLeft.y;
    const int32_t right = left + handleSize.x - 1, bottom = top + handleSize.y - 1;
    const int32_t midX = left + handleSize.x / 2, midY = top + handleSize.y / 2;
    EXPECT_EQ(at(left, top), kTrack) << "the white corner is transparent";
    EXPECT_EQ(at(left + 1, top), kHandle);
    EXPECT_EQ(at(right, bottom), kHandle);
    EXPECT_EQ(at(midX, midY), kHandle);
    // Just outside the handle along its axis lies the track, or the end of the slider.
    const CRect size = slider->getViewSize();
    const auto outside = [&](int32_t x, int32_t y) {
        return size.intersection(CRect(x, y, x + 1, y + 1)).isEmpty() ? kScreen : kTrack;
    };
    if (c.kind == Kind::kFader) {
        EXPECT_EQ(at(midX, top - 1), outside(midX, top - 1));
        EXPECT_EQ(at(midX, bottom + 1), outside(midX, bottom + 1));
    } else {
        EXPECT_EQ(at(left - 1, midY), outside(left - 1, midY));
        EXPECT_EQ(at(right + 1, midY), outside(right + 1, midY));
    }
    // Nothing is drawn beyond the slider's own rectangle.
    EXPECT_EQ(at(size.left - 1, size.top - 1), kScreen);
    EXPECT_EQ(at(size.right, size.bottom), kScreen);
    EXPECT_EQ(at(size.left, size.top), kTrack);
    EXPECT_EQ(at(size.right - 1, size.bottom - 1), kTrack);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Values, SliderHandle,
    ::testing::Values(
        // The fader: 1 at the top of its travel (y 28), 0 at the bottom (y 136).
        HandleCase{"FaderAt0", Kind::kFader, kBottom, 0.0f, {501, 136}},
        HandleCase{"FaderAtHalf", Kind::kFader, kBottom, 0.5f, {501, 82}},
        HandleCase{"FaderAt1", Kind::kFader, kBottom, 1.0f, {501, 28}},
        HandleCase{"FaderAboveRange", Kind::kFader, kBottom, 1.7f, {501, 28}},
        HandleCase{"FaderBelowRange", Kind::kFader, kBottom, -0.3f, {501, 136}},
        HandleCase{"FaderNotANumber", Kind::kFader, kBottom, kNaN, {501, 136}},
        HandleCase{"FaderUpsideDownAt0", Kind::kFader, kTop, 0.0f, {501, 28}},
        HandleCase{"FaderUpsideDownAt1", Kind::kFader, kTop, 1.0f, {501, 136}},
        // The pan slider: 1 at the left (x 549), 0 at the right (x 585).
        HandleCase{"PanAt0", Kind::kPan, kRight, 0.0f, {585, 146}},
        HandleCase{"PanAtHalf", Kind::kPan, kRight, 0.5f, {567, 146}},
        HandleCase{"PanAt1", Kind::kPan, kRight, 1.0f, {549, 146}},
        HandleCase{"PanAboveRange", Kind::kPan, kRight, 2.0f, {549, 146}},
        HandleCase{"PanBelowRange", Kind::kPan, kRight, -1.0f, {585, 146}},
        HandleCase{"PanMirroredAt0", Kind::kPan, kLeft, 0.0f, {549, 146}},
        HandleCase{"PanMirroredAt1", Kind::kPan, kLeft, 1.0f, {585, 146}}),
    [](const auto& info) { return info.param.name; });

TEST_F(SliderFixture, ATravelLongerThanTheTrackStillDrawsOnlyOnTheTrack) {
    CBitmap* handle = solid(10, 10, kHandle, false);
    CBitmap* track = solid(20, 40, kTrack, false);
    // The travel runs from 5 above to 5 below the rectangle.
    CVerticalSlider s(CRect(100, 100, 120, 140), &recorder, 1, 95, 135, handle, track, {}, kBottom);
    handle->forget();
    track->forget();
    for (const float v : {0.0f, 1.0f}) {
        s.setValue(v);
        s.draw(&context);
        EXPECT_EQ(at(105, 99), kScreen);
        EXPECT_EQ(at(105, 140), kScreen);
    }
    EXPECT_EQ(at(105, 100), kHandle) << "the handle's lower part shows at the top end";
}

// Presses and drags on the fader (travel 108 pixels, handle 30 high).
struct PressCase {
    const char* name;
    float before;
    int32_t y;   // pressed at x 520
    float after; // the value the press leaves
};

class FaderPress : public SliderFixture, public ::testing::WithParamInterface<PressCase> {};

TEST_P(FaderPress, OnTheTrackPutsTheHandlesCentreAtThePointerOnTheHandleChangesNothing) {
    const PressCase& c = GetParam();
    make(Kind::kFader, kBottom);
    slider->setValue(c.before);
    slider->update(&context);
    press(520, c.y);
    EXPECT_NEAR(value(), c.after, 1e-6);
    if (c.after == c.before) {
        EXPECT_TRUE(recorder.reports.empty());
    } else {
        ASSERT_EQ(recorder.reports.size(), 1u);
        EXPECT_EQ(recorder.reports[0].value, value());
        EXPECT_TRUE(recorder.reports[0].drawnFirst);
        // Drawn at once: the handle's centre row lies under the pointer.
        const int32_t top = static_cast<int32_t>(std::lround(136 - value() * 108));
        EXPECT_EQ(at(520, top + 15), kHandle);
        EXPECT_EQ(at(520, top - 1), kTrack);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Presses, FaderPress,
    ::testing::Values(
        // The handle at 0 spans y 136..165.
        PressCase{"TrackAboveTheHandle", 0.0f, 60, (136.0f - 45.0f) / 108.0f},
        PressCase{"TrackNearTheTopClampsTo1", 0.0f, 20, 1.0f},
        PressCase{"HandleTopRow", 0.0f, 136, 0.0f}, PressCase{"HandleLastRow", 0.0f, 165, 0.0f},
        // Just below the handle: the centre would go lower than the travel allows.
        PressCase{"TrackBelowTheHandle", 0.5f, 120, (136.0f - 105.0f) / 108.0f},
        PressCase{"TrackAtTheBottomClampsTo0", 0.5f, 168, 0.0f}),
    [](const auto& info) { return info.param.name; });

TEST_F(SliderFixture, DraggingFollowsThePointerAndReportsOnlyChanges) {
    make(Kind::kFader, kBottom);
    slider->setValue(0.5f); // handle at y 82..111
    press(520, 100);
    drag(520, 90); // up 10 pixels
    EXPECT_NEAR(value(), 0.5 + 10.0 / 108, 1e-6);
    drag(530, 90);  // across the axis only
    drag(520, 300); // far below the travel
    EXPECT_EQ(value(), 0.0f);
    drag(520, 310);
    drag(520, 100); // back where it was grabbed
    EXPECT_NEAR(value(), 0.5, 1e-6);
    ASSERT_EQ(recorder.reports.size(), 3u);
    for (const Report& r : recorder.reports)
        EXPECT_TRUE(r.drawnFirst);
    EXPECT_EQ(at(520, 82), kHandle);

    slider->mouseReleased(&context, {520, 100}, 0);
    drag(520, 40, kLButton);
    EXPECT_NEAR(value(), 0.5, 1e-6) << "a move after the release is no drag";
}

TEST_F(SliderFixture, ShiftMovesATenthAsFastFromWhereItTookEffect) {
    make(Kind::kFader, kBottom);
    slider->setValue(0.5f);
    const double perPixel = 1.0 / 108;
    press(520, 100);
    drag(520, 90); // 10 up at full speed
    double expected = 0.5 + 10 * perPixel;
    EXPECT_NEAR(value(), expected, 1e-6);
    drag(520, 80, kLButton | kShift); // Shift from 90 on
    expected += 10 * perPixel / 10;
    EXPECT_NEAR(value(), expected, 1e-6);
    drag(520, 60, kLButton | kShift);
    expected += 20 * perPixel / 10;
    EXPECT_NEAR(value(), expected, 1e-6);
    drag(520, 70); // Shift let go at 60: full speed from there, no jump
    expected -= 10 * perPixel;
    EXPECT_NEAR(value(), expected, 1e-6);
    EXPECT_EQ(recorder.reports.size(), 4u);

    // Shift held from the press on.
    slider->mouseReleased(&context, {520, 70}, 0);
    const float start = value();
    press(520, slider->handleRect().top + 5, kLButton | kShift);
    drag(520, slider->handleRect().top + 5 - 30, kLButton | kShift);
    EXPECT_NEAR(value(), start + 30 * perPixel / 10, 1e-6);
}

TEST_F(SliderFixture, PanMovesTowardZeroToTheRight) {
    make(Kind::kPan, kRight);
    slider->setValue(0.5f); // handle at x 567..578
    press(570, 150);
    EXPECT_TRUE(recorder.reports.empty());
    drag(579, 150);
    EXPECT_NEAR(value(), 0.5 - 9.0 / 36, 1e-6);
    drag(570, 160, kLButton | kShift); // Shift from 579 on: 9 left at a tenth
    EXPECT_NEAR(value(), 0.25 + 0.9 / 36, 1e-6);
    // A press on the track left of the handle puts its centre there.
    slider->mouseReleased(&context, {570, 160}, 0);
    press(555, 150);
    EXPECT_NEAR(value(), (585.0 - 549.0) / 36, 1e-6) << "centre 555 is left edge 549: value 1";
}

TEST_F(SliderFixture, AltPressSetsTheDefaultAndStartsNoDrag) {
    make(Kind::kFader, kBottom);
    slider->setValue(0.2f);
    press(520, 30, kLButton | kAlt);
    EXPECT_EQ(value(), 0.5f);
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].value, 0.5f);
    EXPECT_TRUE(recorder.reports[0].drawnFirst);
    EXPECT_EQ(at(520, 82 + 15), kHandle);
    drag(520, 40);
    EXPECT_EQ(value(), 0.5f);

    press(520, 150, kLButton | kAlt); // already at the default: nothing to report
    EXPECT_EQ(recorder.reports.size(), 1u);
}

TEST_F(SliderFixture, ARightPressDoesNothing) {
    make(Kind::kFader, kBottom);
    slider->setValue(0.2f);
    press(520, 30, kRButton);
    drag(520, 40, kRButton);
    press(520, 30, kRButton | kAlt);
    EXPECT_EQ(value(), 0.2f);
    EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(SliderFixture, ASliderWithoutListenerStillMoves) {
    CBitmap* handle = solid(12, 22, kHandle, true);
    CHorizontalSlider s(kPanGeometry.size, nullptr, 104, 549, 585, handle, nullptr, {}, kRight);
    handle->forget();
    s.mouse(&context, {590, 150}, kLButton); // on the handle at 0
    EXPECT_EQ(s.getValue(), 0.0f);
    s.mouse(&context, {549, 150}, kLButton);
    EXPECT_EQ(s.getValue(), 1.0f);
}

} // namespace
