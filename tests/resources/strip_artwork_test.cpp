// The strip's artwork where the editor's geometry depends on it: labels only at
// their places and never under a control, the fader's scale level with the
// handle's centre line, handles whose white and only whose white is see-through,
// lamps dark above and lit below, light fields for black text.
#include "resources/editor_layout.h"
#include "tests/resources/bmp_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tbx::testing;
namespace layout = tbx::layout;

struct Span {
    std::string what;
    int x0, y0, x1, y1; // inclusive
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

Span spanOf(std::string what, const layout::PixelSpan& s) {
    return {std::move(what), s.x0, s.y0, s.x1, s.y1};
}
// A control covers its rectangle less the right column and the bottom row.
Span spanOf(std::string what, const layout::ControlRect& r) {
    return {std::move(what), r.left, r.top, r.right - 1, r.bottom - 1};
}

// The printed places: the strip's labels and the logo plate.
std::vector<Span> labelPlaces() {
    std::vector<Span> places;
    for (const layout::Label& label : layout::kStripLabels)
        places.push_back(spanOf(label.text, label.span));
    places.push_back(spanOf("logo plate", layout::kLogoPlate));
    return places;
}

// Every control of the window, and the divider, where no print may go.
std::vector<Span> controlPlaces() {
    std::vector<Span> places{
        spanOf("fader", layout::kFader),
        spanOf("volume display", layout::kVolumeDisplay),
        spanOf("pan slider", layout::kPanSlider),
        spanOf("pan display", layout::kPanDisplay),
        spanOf("forward root", layout::kRootFwdDisplay),
        spanOf("reverse root", layout::kRootRvsDisplay),
        spanOf("load", layout::kLoadButton),
        {"divider", layout::kDividerX, layout::kDividerTop, layout::kDividerX,
         layout::kDividerBottom},
    };
    for (size_t i = 0; i < layout::kMuteButtons.size(); ++i)
        places.push_back(spanOf("mute " + std::to_string(i + 1), layout::kMuteButtons[i]));
    for (size_t i = 0; i < layout::kOutputButtons.size(); ++i)
        places.push_back(spanOf("output " + std::to_string(i), layout::kOutputButtons[i]));
    for (int row = 0; row < layout::kChannelRows; ++row)
        for (int column = 0; column < layout::kChannelColumns; ++column) {
            const std::string at = std::to_string(row) + "," + std::to_string(column);
            places.push_back(spanOf("lamp " + at, layout::channelLamp(row, column)));
            places.push_back(spanOf("field " + at, layout::channelField(row, column)));
        }
    return places;
}

class StripArtwork : public ::testing::Test {
  protected:
    static BmpPicture load(const char* file) {
        BmpPicture picture = committedBitmap(file);
        EXPECT_EQ(picture.problem, "") << file;
        return picture;
    }
};

TEST_F(StripArtwork, RedLabelsOnlyAtTheirPlacesAndNeverUnderAControl) {
    const BmpPicture panel = load("background.bmp");
    ASSERT_EQ(panel.width, layout::kPanelWidth);
    ASSERT_EQ(panel.height, layout::kPanelHeight);
    const std::vector<Span> labels = labelPlaces(), controls = controlPlaces();
    std::vector<int> red(labels.size());
    for (int y = 0; y < panel.height; ++y)
        for (int x = 0; x < panel.width; ++x) {
            if (!panel.at(x, y).isRed()) continue;
            for (const Span& c : controls)
                EXPECT_FALSE(c.contains(x, y)) << "red under " << c.what << " at " << x << "," << y;
            bool placed = false;
            for (size_t i = 0; i < labels.size(); ++i)
                if (labels[i].contains(x, y)) ++red[i], placed = true;
            EXPECT_TRUE(placed) << "red outside the label places at " << x << "," << y;
        }
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_GE(red[i], 8) << labels[i].what << " is not printed";
}

// The logo plate is what opens the about box: the press area stands over all of it.
TEST_F(StripArtwork, TheAboutBoxOpensFromAllOfTheLogoPlate) {
    const Span press = spanOf("about", layout::kSplashButton);
    const layout::PixelSpan& plate = layout::kLogoPlate;
    EXPECT_TRUE(press.contains(plate.x0, plate.y0));
    EXPECT_TRUE(press.contains(plate.x1, plate.y1));
}

TEST_F(StripArtwork, DividerRunsDownThePanel) {
    const BmpPicture panel = load("background.bmp");
    const int x = layout::kDividerX;
    for (int y = layout::kDividerTop; y <= layout::kDividerBottom; ++y)
        ASSERT_LT(panel.at(x, y).luma() + 12, panel.at(x - 3, y).luma()) << "row " << y;
}

// The handle's centre line for gain g lies at track row 135 - 108 * g^(1/3): the rows
// of 0, -6, -12, -18, -24, -36 and -48 dB, then silence.
constexpr std::array<int, 8> kMarkRows{27, 49, 67, 81, 92, 108, 118, 135};

TEST_F(StripArtwork, FaderMarksShowBesideTheHandleAtItsCentreLine) {
    const BmpPicture track = load("fader_body.bmp");
    const BmpPicture panel = load("background.bmp");
    for (const int row : kMarkRows) {
        SCOPED_TRACE(::testing::Message() << "mark row " << row);
        // The track's right edge column is not covered by the 38-wide handle.
        EXPECT_GT(track.at(39, row).luma(), track.at(39, row - 2).luma() + 40);
        EXPECT_GT(track.at(39, row).luma(), track.at(39, row + 2).luma() + 40);
        // The panel's tick left of the fader, in window rows.
        const int x = layout::kFader.left - 3, y = layout::kFader.top + row;
        EXPECT_GT(panel.at(x, y).luma(), panel.at(x, y - 2).luma() + 40);
    }
}

TEST_F(StripArtwork, FaderHandleIsSeeThroughOnlyAroundItsCap) {
    const BmpPicture handle = load("fader_handle.bmp");
    for (int x = 0; x < 38; ++x)
        EXPECT_TRUE(handle.at(x, 0).isPureWhite()) << x;
    for (const auto& [x, y] :
         std::array<std::pair<int, int>, 4>{{{0, 1}, {37, 1}, {0, 29}, {37, 29}}})
        EXPECT_TRUE(handle.at(x, y).isPureWhite()) << x << "," << y;
    for (int y = 2; y < 29; ++y)
        for (int x = 1; x < 37; ++x)
            ASSERT_FALSE(handle.at(x, y).isPureWhite()) << x << "," << y;
    // The centre line the scale is read against, row 15, bright across the cap.
    for (int x = 2; x < 36; ++x)
        EXPECT_GT(handle.at(x, 15).luma(), 220) << x;
    EXPECT_LT(handle.at(19, 14).luma(), 150);
    EXPECT_LT(handle.at(19, 16).luma(), 150);
}

TEST_F(StripArtwork, PanCentreIsMarkedWhereTheHandleCentres) {
    const BmpPicture track = load("pan_body.bmp");
    const BmpPicture handle = load("pan_handle.bmp");
    // At the middle value the handle's left edge is at track x 19: its column 6 at 25.
    EXPECT_TRUE(track.at(25, 1).isRed());
    EXPECT_TRUE(track.at(25, 20).isRed());
    EXPECT_FALSE(track.at(23, 1).isRed());
    EXPECT_GT(handle.at(6, 10).luma(), 220);
    EXPECT_LT(handle.at(5, 10).luma(), handle.at(6, 10).luma() - 60);
    EXPECT_LT(handle.at(7, 10).luma(), handle.at(6, 10).luma() - 60);
    for (int y = 0; y < 22; ++y)
        EXPECT_TRUE(handle.at(0, y).isPureWhite()) << y;
    for (int y = 4; y < 18; ++y)
        for (int x = 2; x < 11; ++x)
            ASSERT_FALSE(handle.at(x, y).isPureWhite()) << x << "," << y;
}

struct LampCase {
    const char* file;
    int width, imageHeight;
};

class LampImages : public ::testing::TestWithParam<LampCase> {};

TEST_P(LampImages, DarkAboveLitOrangeBelow) {
    const LampCase& c = GetParam();
    const BmpPicture lamp = committedBitmap(c.file);
    ASSERT_EQ(lamp.problem, "");
    const Pixel off = lamp.at(c.width / 2, c.imageHeight / 2 + 1);
    const Pixel on = lamp.at(c.width / 2, c.imageHeight + c.imageHeight / 2 + 1);
    EXPECT_LT(off.luma(), 90);
    EXPECT_GT(on.luma(), off.luma() + 80);
    EXPECT_GT(on.r, 220);
    EXPECT_GT(on.r, on.g);
    EXPECT_GT(on.g, on.b + 40);
}

INSTANTIATE_TEST_SUITE_P(BothSizes, LampImages,
                         ::testing::Values(LampCase{"channel_button.bmp", 28, 20},
                                           LampCase{"small_button.bmp", 20, 14}));

class FieldImages : public ::testing::TestWithParam<const char*> {};

TEST_P(FieldImages, LightGreenUnderTheText) {
    const BmpPicture field = committedBitmap(GetParam());
    ASSERT_EQ(field.problem, "");
    for (int y = 4; y < 13; ++y)
        for (int x = 4; x < field.width - 4; ++x) {
            const Pixel p = field.at(x, y);
            ASSERT_GT(p.luma(), 180) << x << "," << y;
            ASSERT_GT(p.g, p.r);
            ASSERT_GT(p.g, p.b);
        }
}

INSTANTIATE_TEST_SUITE_P(BothSizes, FieldImages, ::testing::Values("field.bmp", "small_field.bmp"));

} // namespace
