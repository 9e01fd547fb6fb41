#include "platform/gui/font.h"
#include "platform/gui/text_encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

using tbx::CRect;
using tbx::drawText;
using tbx::fontMetrics;
using tbx::FontMetrics;
using tbx::kBlack;
using tbx::kNormalFont;
using tbx::kSmallFont;
using tbx::kWhite;
using tbx::PixelBuffer;
using tbx::rgb;
using tbx::textWidth;

// The pen stands 10 pixels in and the baseline leaves 18 rows above and 12 below, more than a cell
// of about 11 needs. Ink that strays left of the pen or out of the cell therefore still lands in
// the buffer, where the box check can see it.
constexpr int32_t kWidth = 120;
constexpr int32_t kHeight = 30;
constexpr int32_t kPenX = 10;
constexpr int32_t kBaseline = 18;

// The box is half-open, so a single pixel at 4,7 gives 4,7,5,8. With a count of 0 the box was
// never set, so check the count before relying on it.
struct Ink {
    int count = 0; // pixels changed from the background
    CRect box;     // the smallest rectangle holding them
};

Ink inkOf(const PixelBuffer& pixels, uint32_t background) {
    Ink ink;
    for (int32_t y = 0; y < pixels.height(); ++y)
        for (int32_t x = 0; x < pixels.width(); ++x)
            if (pixels.pixel(x, y) != background) {
                ++ink.count;
                // This counts on unite() treating the default, empty box as nothing. If it
                // stretched the box to 0,0 instead, every text would seem to start left of its
                // pen.
                ink.box = ink.box.unite({x, y, x + 1, y + 1});
            }
    return ink;
}

// The clip comes before the colours, so a caller who wants other colours has to spell out the full
// clip as well. A null text is passed on as it is.
PixelBuffer drawn(int32_t font, const char* text, const CRect& clip = {0, 0, kWidth, kHeight},
                  uint32_t background = kWhite, uint32_t colour = kBlack) {
    PixelBuffer pixels(kWidth, kHeight, background);
    drawText(pixels, clip, font, text, kPenX, kBaseline, colour);
    return pixels;
}

// Both buffers must have the same size, as the loops run over a's size and read b at the same
// places.
bool samePixels(const PixelBuffer& a, const PixelBuffer& b) {
    for (int32_t y = 0; y < a.height(); ++y)
        for (int32_t x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

// Shift is 16, 8 or 0. For 0xBEDCAA a shift of 8 gives 0xDC, which is 220.
uint32_t channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFF; }

struct FontCase {
    int32_t font;
    int32_t cellHeight;
};
const FontCase kFonts[] = {{kNormalFont, 11}, {kSmallFont, 9}};
// The mix matters to the box check: the p and y of "<empty>" reach below the baseline, while
// capitals and digits stand high above it.
const char* const kTexts[] = {"-6.02", "<center>", "100L",     "C#3",     "bassdru~",
                              "snare", "<empty>",  "12345678", "Tamborix"};

TEST(FontMetrics, CellHeightsAreTheFontSizes) {
    for (const FontCase& c : kFonts) {
        SCOPED_TRACE(c.font);
        const FontMetrics m = fontMetrics(c.font);
        EXPECT_GT(m.ascent, 0);
        EXPECT_GT(m.descent, 0);
        EXPECT_GT(m.ascent, m.descent);
        // The tolerance admits 10 to 12 for the normal font and 8 to 10 for the small one.
        EXPECT_NEAR(m.ascent + m.descent, c.cellHeight, 1);
    }
    const FontMetrics normal = fontMetrics(kNormalFont), small = fontMetrics(kSmallFont);
    // Both fonts could measure 10 and still pass the check above, so their order is tested
    // separately.
    EXPECT_LT(small.ascent + small.descent, normal.ascent + normal.descent);
    EXPECT_LT(textWidth(kSmallFont, "Tamborix"), textWidth(kNormalFont, "Tamborix"));
}

TEST(FontMetrics, AnUnknownFontIsTheNormalOne) {
    // None of these numbers may be kSmallFont's, or the small font would be compared with the
    // normal one. The negative and the large number would expose a lookup without a range check.
    for (int32_t font : {0, 3, 6, -1, 1000}) {
        SCOPED_TRACE(font);
        EXPECT_EQ(fontMetrics(font).ascent, fontMetrics(kNormalFont).ascent);
        EXPECT_EQ(fontMetrics(font).descent, fontMetrics(kNormalFont).descent);
        EXPECT_EQ(textWidth(font, "bassdru~"), textWidth(kNormalFont, "bassdru~"));
        EXPECT_TRUE(samePixels(drawn(font, "bassdru~"), drawn(kNormalFont, "bassdru~")));
    }
}

TEST(TextWidth, GrowsWithTheTextAndAddsUp) {
    for (const FontCase& c : kFonts) {
        SCOPED_TRACE(c.font);
        EXPECT_EQ(textWidth(c.font, ""), 0);
        EXPECT_EQ(textWidth(c.font, nullptr), 0);
        std::string text;
        int32_t previous = 0;
        // The temporary string lives until the loop ends, because the range-for binds it to a
        // reference.
        for (char ch : std::string("Tamborix 100L")) {
            text += ch;
            const int32_t width = textWidth(c.font, text.c_str());
            // Strictly greater, so the space before "100L" must widen the text too, and the first
            // letter must be wider than 0.
            EXPECT_GT(width, previous) << '"' << text << '"';
            previous = width;
        }
        // Whole-pixel pens: a text is as wide as its pieces side by side.
        EXPECT_EQ(textWidth(c.font, "bassdru~"),
                  textWidth(c.font, "bass") + textWidth(c.font, "dru~"));
    }
}

TEST(DrawText, PiecesDrawnSideBySideMakeTheWholeText) {
    for (const FontCase& c : kFonts) {
        SCOPED_TRACE(c.font);
        PixelBuffer pieces(kWidth, kHeight, kWhite);
        const CRect all = pieces.bounds();
        drawText(pieces, all, c.font, "Tam", kPenX, kBaseline, kBlack);
        // The second pen stands where textWidth() says "Tam" ends. If drawing advanced by other
        // amounts than measuring does, "borix" would be shifted against the whole text and the
        // comparison would fail.
        drawText(pieces, all, c.font, "borix", kPenX + textWidth(c.font, "Tam"), kBaseline, kBlack);
        EXPECT_TRUE(samePixels(pieces, drawn(c.font, "Tamborix")));
    }
}

TEST(DrawText, InkStaysInTheTextsBox) {
    for (const FontCase& c : kFonts) {
        const FontMetrics m = fontMetrics(c.font);
        for (const char* text : kTexts) {
            SCOPED_TRACE(std::to_string(c.font) + " \"" + text + "\"");
            const Ink ink = inkOf(drawn(c.font, text), kWhite);
            // Without ink the box checks below would mean nothing. ASSERT leaves the whole test,
            // so the remaining texts and fonts are not tried after a failure here.
            ASSERT_GT(ink.count, 0);
            // The last glyph's antialiased edge may pass its advance by a pixel.
            const CRect box{kPenX, kBaseline - m.ascent, kPenX + textWidth(c.font, text) + 1,
                            kBaseline + m.descent};
            // The intersection equals the ink's box only if that box lies wholly inside the
            // allowed one.
            EXPECT_EQ(ink.box.intersection(box), ink.box)
                << "ink " << ink.box.left << "," << ink.box.top << " " << ink.box.right << ","
                << ink.box.bottom;
            // Two pixels are allowed for blank columns at the ends of the text.
            EXPECT_GE(ink.box.width(), textWidth(c.font, text) - 2) << "all of it is drawn";
        }
    }
}

TEST(DrawText, IsAntialiasedAndBlendsOverTheBackground) {
    const uint32_t field = rgb(190, 220, 170);
    const uint32_t blue = rgb(20, 0, 250); // far from the field in every channel
    for (const FontCase& c : kFonts) {
        SCOPED_TRACE(c.font);
        const PixelBuffer pixels =
            drawn(c.font, "snare 6.02", {0, 0, kWidth, kHeight}, field, blue);
        int full = 0, partial = 0;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                const uint32_t p = pixels.pixel(x, y);
                if (p == field) continue;
                if (p == blue) {
                    ++full;
                    continue;
                }
                ++partial;
                // Colours are compared as whole 32-bit values, so anything a blend left in the top
                // byte would make equal colours differ.
                EXPECT_EQ(p >> 24, 0u);
                // Each channel lies between the field's and the text's, with one coverage
                // for all three: dst * (1 - a) + colour * a.
                double coverage[3];
                for (int i = 0; i < 3; ++i) {
                    const int shift = 16 - 8 * i;
                    const double from = channel(field, shift), to = channel(blue, shift);
                    const double value = channel(p, shift);
                    EXPECT_GE(value, std::min(from, to));
                    EXPECT_LE(value, std::max(from, to));
                    // The divisor is negative where the text's channel is the darker one, but so
                    // is the numerator: from 190 to 20, a value of 105 gives -85 / -170 = 0.5.
                    coverage[i] = (value - from) / (to - from);
                }
                // The tolerance leaves room for rounding. The narrowest channel runs from 170 to
                // 250, so one level is 1/80 = 0.0125 of coverage; in the widest, 220 levels, it is
                // about 0.0045. Together that is 0.017, still below 0.02. Colours closer to each
                // other would need a larger tolerance.
                EXPECT_NEAR(coverage[0], coverage[1], 0.02) << x << "," << y;
                EXPECT_NEAR(coverage[1], coverage[2], 0.02) << x << "," << y;
            }
        EXPECT_GT(full, 0) << "stems are drawn in the text's own colour";
        EXPECT_GT(partial, 0) << "edges are antialiased";
    }
}

TEST(DrawText, ClipsExactly) {
    for (const FontCase& c : kFonts) {
        SCOPED_TRACE(c.font);
        const char* text = "bassdru~";
        const PixelBuffer whole = drawn(c.font, text);
        const int32_t middle = kPenX + textWidth(c.font, text) / 2;
        // Clips are half-open: column middle belongs to the right half only. The small window is 5
        // columns by 3 rows, so it cuts on all four sides.
        const CRect clips[] = {
            {0, 0, middle, kHeight},                                // the left half
            {middle, 0, kWidth, kHeight},                           // the right half
            {0, kBaseline - 3, kWidth, kHeight},                    // under the x-height's top
            {middle - 3, kBaseline - 4, middle + 2, kBaseline - 1}, // a small window
        };
        for (const CRect& clip : clips) {
            SCOPED_TRACE(std::to_string(clip.left) + "," + std::to_string(clip.top));
            const PixelBuffer cut = drawn(c.font, text, clip);
            int inside = 0;
            for (int32_t y = 0; y < kHeight; ++y)
                for (int32_t x = 0; x < kWidth; ++x) {
                    const bool in =
                        x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                    // Inside the clip just what the whole text has there; nothing outside.
                    EXPECT_EQ(cut.pixel(x, y), in ? whole.pixel(x, y) : kWhite) << x << "," << y;
                    if (in && cut.pixel(x, y) != kWhite) ++inside;
                }
            // A clip that held no ink would pass the comparison without proving anything.
            EXPECT_GT(inside, 0);
        }
    }
}

TEST(DrawText, StaysInTheBufferWhereverThePenIs) {
    // A clip larger than the buffer, and pens over each edge or far away; a write
    // outside the buffer is caught by the address sanitizer.
    struct Place {
        int32_t x, baseline;
        bool inkInside;
    };
    // With a baseline of 12 the text stands below the last row, 7, yet its tall letters still
    // reach in. The far pens stay some 147 million short of the int32_t limits, so adding the
    // width of a text to them does not overflow.
    const Place places[] = {{-7, 5, true},          {5, 2, true},
                            {6, 12, true},          {-1000000, 5, false},
                            {2000000000, 5, false}, {-2000000000, -2000000000, false},
                            {5, 2000000000, false}};
    for (const Place& place : places) {
        SCOPED_TRACE(std::to_string(place.x) + "," + std::to_string(place.baseline));
        PixelBuffer pixels(12, 8, kWhite);
        drawText(pixels, {-50, -50, 500, 500}, kNormalFont, "Tamborix \xc4\xdf", place.x,
                 place.baseline, kBlack);
        EXPECT_EQ(inkOf(pixels, kWhite).count > 0, place.inkInside);
    }
}

TEST(DrawText, NothingToDrawLeavesThePixels) {
    const PixelBuffer blank(kWidth, kHeight, kWhite);
    EXPECT_TRUE(samePixels(drawn(kNormalFont, nullptr), blank));
    EXPECT_TRUE(samePixels(drawn(kNormalFont, ""), blank));
    EXPECT_TRUE(samePixels(drawn(kNormalFont, "   "), blank));
    // The {} is an empty clip, not the default argument, which would be the whole buffer. The next
    // clip has an area but begins just past the right edge.
    EXPECT_TRUE(samePixels(drawn(kNormalFont, "snare", {}), blank));
    EXPECT_TRUE(samePixels(drawn(kNormalFont, "snare", {kWidth, 0, kWidth + 50, kHeight}), blank));
    // A default-constructed buffer has no pixels to compare, so the call only has to return.
    PixelBuffer empty;
    drawText(empty, {0, 0, 10, 10}, kNormalFont, "snare", 0, 8, kBlack);
}

TEST(DrawText, Latin1CharactersHaveTheirGlyphsAndOthersShowTheMissingBox) {
    for (const FontCase& c : kFonts) {
        SCOPED_TRACE(c.font);
        // Umlauts differ from their bare letters, and each character 160..255 draws,
        // in the bytes a label holds it as.
        const std::string umlauts =
            tbx::encodeCharacter(0xC4) + tbx::encodeCharacter(0xD6) + tbx::encodeCharacter(0xDC);
        EXPECT_FALSE(samePixels(drawn(c.font, umlauts.c_str()), drawn(c.font, "AOU")));
        for (int character = 161; character <= 255; ++character) {
            if (character == 173) continue; // the soft hyphen may well be invisible
            const std::string text = tbx::encodeCharacter(character);
            EXPECT_GT(inkOf(drawn(c.font, text.c_str()), kWhite).count, 0) << character;
            EXPECT_GT(textWidth(c.font, text.c_str()), 0) << character;
        }
        // Control characters have no glyph of their own: they show the box, unlike '?'.
        const PixelBuffer box = drawn(c.font, "\x01");
        EXPECT_GT(inkOf(box, kWhite).count, 0);
        EXPECT_FALSE(samePixels(box, drawn(c.font, "?")));
        for (int byte : {9, 31, 127}) {
            const char text[] = {static_cast<char>(byte), '\0'};
            EXPECT_TRUE(samePixels(drawn(c.font, text), box)) << byte;
            EXPECT_EQ(textWidth(c.font, text), textWidth(c.font, "\x01")) << byte;
        }
    }
}

#ifndef _WIN32
// Labels are UTF-8: a character of two, three or four bytes is one glyph, and bytes
// that are no UTF-8 show one box for each ill-formed sequence.
TEST(DrawText, Utf8IsDrawnByCharactersAndIllFormedBytesAsTheBox) {
    for (const FontCase& c : kFonts) {
        SCOPED_TRACE(c.font);
        const int32_t box = textWidth(c.font, "\x01");
        const struct {
            const char* text;
            const char* same; // drawn the same as this
        } cases[] = {
            {"caf\xC3\xA9", nullptr},
            {"\xE2\x82\xAC"
             "5",
             nullptr},
            {"\xC3\xA9", nullptr},
            {"\xF0\x9F\x98\x80", "\x01"},     // a character the font has none of
            {"\xEF\xBF\xBD", "\x01"},         // the replacement character itself
            {"a\xE9z", "a\x01z"},             // a Latin-1 byte
            {"a\xE2\x82z", "a\x01z"},         // a sequence cut short
            {"\xC0\xAF", "\x01\x01"},         // an overlong slash
            {"\xED\xA0\x80", "\x01\x01\x01"}, // a surrogate
            {"x\xF0\x9F\x98", "x\x01"},       // cut at the end
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(k.text);
            const PixelBuffer pixels = drawn(c.font, k.text);
            EXPECT_GT(inkOf(pixels, kWhite).count, 0);
            if (k.same != nullptr) {
                EXPECT_TRUE(samePixels(pixels, drawn(c.font, k.same)));
                EXPECT_EQ(textWidth(c.font, k.text), textWidth(c.font, k.same));
            }
        }
        // One glyph each, the width of its own: neither two Latin-1 glyphs nor a box.
        const int32_t eAcute = textWidth(c.font, "\xC3\xA9");
        EXPECT_EQ(textWidth(c.font, "caf\xC3\xA9"), textWidth(c.font, "caf") + eAcute);
        EXPECT_NE(eAcute, box);
        EXPECT_FALSE(samePixels(drawn(c.font, "\xC3\xA9"), drawn(c.font, "\xC3")));
        EXPECT_FALSE(samePixels(drawn(c.font, "\xE2\x82\xAC"), drawn(c.font, "\x01")));
    }
}

TEST(DrawText, ReadsNothingPastTheTextsEnd) {
    // Texts that end inside a sequence, each in a block of its own size, so a read
    // past it is caught by the address sanitizer.
    for (const std::string bytes : {"ab\xC3", "\xE2\x82", "x\xF0\x9F\x98", "\xF4"}) {
        const auto block = std::make_unique<char[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), block.get());
        const std::string_view text(block.get(), bytes.size());
        PixelBuffer pixels(kWidth, kHeight, kWhite);
        drawText(pixels, pixels.bounds(), kNormalFont, text, kPenX, kBaseline, kBlack);
        EXPECT_GT(inkOf(pixels, kWhite).count, 0);
        EXPECT_GT(textWidth(kNormalFont, text), 0);
    }
}
#endif

} // namespace
