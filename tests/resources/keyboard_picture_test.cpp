// The popup keyboard's picture against the key geometry the editor maps presses
// with: white keys light and black keys dark where the mapping puts them, in both
// rows, and nothing key-coloured between and around the rows.
#include "tests/resources/bmp_picture.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace tbx::testing;

constexpr int kLeft = 2, kOctaveWidth = 84, kOctaves = 5;
constexpr std::array<int, 2> kRowTops{2, 49};
constexpr int kRowHeight = 32, kBlackHeight = 22;
constexpr std::array<int, 5> kBlackOffsets{9, 21, 45, 57, 69};

bool isLight(Pixel p) { return p.luma() >= 170; }
bool isDark(Pixel p) { return p.luma() <= 80; }

class KeyboardPicture : public ::testing::Test {
  protected:
    void SetUp() override {
        picture = committedBitmap("keyboard.bmp");
        ASSERT_EQ(picture.problem, "");
        ASSERT_EQ(picture.width, 424);
        ASSERT_EQ(picture.height, 84);
    }
    BmpPicture picture;
};

struct KeyColumn {
    const char* key;
    int offset; // a column inside the key, from the octave's left edge
    bool black;
};

// In the black keys' band each key's middle column; the white keys' columns keep
// clear of the lines between them (at multiples of 12).
constexpr std::array<KeyColumn, 12> kUpperBand{{{"C", 4, false},
                                                {"C#", 12, true},
                                                {"D", 18, false},
                                                {"D#", 24, true},
                                                {"E", 31, false},
                                                {"F", 40, false},
                                                {"F#", 48, true},
                                                {"G", 54, false},
                                                {"G#", 60, true},
                                                {"A", 66, false},
                                                {"A#", 72, true},
                                                {"B", 80, false}}};

TEST_F(KeyboardPicture, BlackKeyBandShowsEachKeyAtItsOffset) {
    for (const int top : kRowTops)
        for (int octave = 0; octave < kOctaves; ++octave)
            for (const KeyColumn& k : kUpperBand)
                for (const int y : {top + 1, top + 10, top + kBlackHeight - 1}) {
                    const Pixel p = picture.at(kLeft + octave * kOctaveWidth + k.offset, y);
                    EXPECT_TRUE(k.black ? isDark(p) : isLight(p))
                        << k.key << " of octave " << octave << " at row " << y << " luma "
                        << p.luma();
                }
}

TEST_F(KeyboardPicture, BlackKeysAreSevenWideAndTwentyTwoTall) {
    for (const int top : kRowTops)
        for (int octave = 0; octave < kOctaves; ++octave)
            for (const int offset : kBlackOffsets) {
                const int left = kLeft + octave * kOctaveWidth + offset;
                const int y = top + 12;
                SCOPED_TRACE(::testing::Message()
                             << "black key at x " << left << " row top " << top);
                EXPECT_TRUE(isLight(picture.at(left - 1, y)));
                for (int x = left; x < left + 7; ++x)
                    EXPECT_TRUE(isDark(picture.at(x, y))) << x;
                EXPECT_TRUE(isLight(picture.at(left + 7, y)));
                // Its last row, and below it the white key it overlaps.
                EXPECT_TRUE(isDark(picture.at(left + 1, top + kBlackHeight - 1)));
                EXPECT_TRUE(isLight(picture.at(left + 1, top + kBlackHeight)));
            }
}

TEST_F(KeyboardPicture, WhiteKeysAreTwelveWideWithOneDividingLine) {
    // Just below the black keys, across each white key: light but for one column.
    for (const int top : kRowTops) {
        const int y = top + kBlackHeight;
        for (int white = 0; white < 7 * kOctaves; ++white) {
            int dark = 0, light = 0;
            for (int x = kLeft + 12 * white; x < kLeft + 12 * white + 12; ++x) {
                const Pixel p = picture.at(x, y);
                dark += isLight(p) ? 0 : 1;
                light += isLight(p) ? 1 : 0;
            }
            EXPECT_EQ(dark, 1) << "white key " << white << " of the row at " << top;
            EXPECT_EQ(light, 11) << "white key " << white << " of the row at " << top;
        }
    }
}

TEST_F(KeyboardPicture, NothingKeyColouredBetweenOrAroundTheRows) {
    auto noKeyColour = [&](int x0, int y0, int x1, int y1, const char* where) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                ASSERT_FALSE(isLight(picture.at(x, y))) << where << " at " << x << "," << y;
    };
    noKeyColour(0, 34, 423, 48, "separator band");
    noKeyColour(0, 0, 423, 1, "top border");
    noKeyColour(0, 81, 423, 83, "bottom border");
    noKeyColour(0, 0, 1, 83, "left border");
    noKeyColour(422, 0, 423, 83, "right border");
}

TEST_F(KeyboardPicture, EachCCarriesItsOctaveNumberLowDown) {
    // Ink in the lower part of every C; the D beside it stays plain.
    auto ink = [&](int x0, int top) {
        int count = 0;
        for (int y = top + kBlackHeight + 1; y < top + kRowHeight - 2; ++y)
            for (int x = x0 + 1; x < x0 + 12; ++x)
                count += picture.at(x, y).luma() < 200 ? 1 : 0;
        return count;
    };
    for (const int top : kRowTops)
        for (int octave = 0; octave < kOctaves; ++octave) {
            const int c = kLeft + octave * kOctaveWidth;
            EXPECT_GE(ink(c, top), 4) << "C of octave " << octave << ", row at " << top;
            EXPECT_EQ(ink(c + 12, top), 0) << "D of octave " << octave << ", row at " << top;
        }
}

} // namespace
