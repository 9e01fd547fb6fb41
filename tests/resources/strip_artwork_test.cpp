// The strip's artwork where the editor's geometry depends on it: labels only at
// their places and never under a control, the fader's scale level with the
// handle's centre line, handles whose white and only whose white is see-through,
// lamps dark above and lit below, light fields for black text.
#include "tests/resources/bmp_picture.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace tbx::testing;

struct Span {
    const char* what;
    int x0, y0, x1, y1; // inclusive
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

constexpr std::array<Span, 10> kLabels{{
    {"m1 m2 m3", 574, 14, 588, 62},
    {"fwd", 550, 89, 570, 101},
    {"rev", 550, 128, 568, 137},
    {"volume", 502, 189, 538, 201},
    {"pan", 550, 192, 567, 203},
    {"m", 524, 216, 531, 225},
    {"1/2", 524, 232, 539, 244},
    {"3/4", 572, 213, 592, 225},
    {"5/6", 572, 232, 590, 244},
    {"logo plate", 543, 256, 596, 277},
}};

// The strip's controls, right and bottom exclusive as their bitmaps cover them.
constexpr std::array<Span, 15> kControls{{
    {"fader", 500, 16, 539, 167},
    {"volume display", 500, 170, 539, 185},
    {"pan slider", 548, 146, 597, 167},
    {"pan display", 548, 170, 597, 185},
    {"forward root", 548, 70, 597, 85},
    {"reverse root", 548, 108, 597, 123},
    {"mute 1", 548, 16, 567, 29},
    {"mute 2", 548, 34, 567, 47},
    {"mute 3", 548, 52, 567, 65},
    {"output m", 500, 214, 519, 227},
    {"output 1/2", 500, 232, 519, 245},
    {"output 3/4", 548, 214, 567, 227},
    {"output 5/6", 548, 232, 567, 245},
    {"load", 500, 258, 523, 281},
    {"divider", 487, 4, 487, 295},
}};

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
    ASSERT_EQ(panel.width, 630);
    std::array<int, kLabels.size()> red{};
    for (int y = 0; y < panel.height; ++y)
        for (int x = 0; x < panel.width; ++x) {
            if (!panel.at(x, y).isRed()) continue;
            for (const Span& c : kControls)
                EXPECT_FALSE(c.contains(x, y)) << "red under " << c.what << " at " << x << "," << y;
            bool placed = false;
            for (size_t i = 0; i < kLabels.size(); ++i)
                if (kLabels[i].contains(x, y)) ++red[i], placed = true;
            EXPECT_TRUE(placed) << "red outside the label places at " << x << "," << y;
        }
    for (size_t i = 0; i < kLabels.size(); ++i)
        EXPECT_GE(red[i], 8) << kLabels[i].what << " is not printed";
}

TEST_F(StripArtwork, DividerRunsDownThePanel) {
    const BmpPicture panel = load("background.bmp");
    for (int y = 4; y <= 295; ++y)
        ASSERT_LT(panel.at(487, y).luma() + 12, panel.at(484, y).luma()) << "row " << y;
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
        EXPECT_GT(panel.at(497, 16 + row).luma(), panel.at(497, 16 + row - 2).luma() + 40);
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
