/*
 * Measures and draws single lines of text from a face's coverage pictures. Measuring and drawing
 * walk the text alike: decodeCharacter takes a character off the front, the face gives its glyph,
 * and the pen steps by that glyph's whole-pixel advance. The pointer overloads deal with null and
 * hand on to the string_view ones.
 */
#include "platform/gui/font.h"

#include "platform/gui/font_glyphs.h"
#include "platform/gui/text_encoding.h"

#include <algorithm>

namespace tbx {
namespace {

// dst * (1 - a) + colour * a on each channel, a in 0..255.
uint32_t blend(uint32_t dst, uint32_t colour, uint32_t a) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t d = (dst >> shift) & 0xFF;
        const uint32_t c = (colour >> shift) & 0xFF;
        // The 127 rounds to nearest: d 0, c 10, a 200 gives 2127 / 255 = 8, where plain division
        // gives 7.
        out |= ((d * (255 - a) + c * a + 127) / 255) << shift;
    }
    return out;
}

} // namespace

FontMetrics fontMetrics(int32_t font) { return glyphFace(font).metrics; }

int32_t textWidth(int32_t font, const char* text) {
    return text == nullptr ? 0 : textWidth(font, std::string_view(text));
}

int32_t textWidth(int32_t font, std::string_view text) {
    const GlyphFace& face = glyphFace(font);
    int32_t width = 0;
    for (std::size_t at = 0; at < text.size();) {
        const DecodedCharacter c = decodeCharacter(text.substr(at));
        width += face.glyph(c.value).advance;
        // The loop ends only because each decoded length is at least 1.
        at += c.length;
    }
    return width;
}

void drawText(PixelBuffer& pixels, const CRect& clip, int32_t font, const char* text, int32_t x,
              int32_t baselineY, uint32_t colour) {
    if (text != nullptr) drawText(pixels, clip, font, std::string_view(text), x, baselineY, colour);
}

void drawText(PixelBuffer& pixels, const CRect& clip, int32_t font, std::string_view text,
              int32_t x, int32_t baselineY, uint32_t colour) {
    const CRect area = clip.intersection(pixels.bounds());
    if (area.isEmpty()) return;
    const GlyphFace& face = glyphFace(font);
    // Blending leaves the top byte 0, so fully covered pixels, stored directly, must match.
    colour &= 0xFFFFFF;
    // 64 bits so that no string, however long or far out, wraps the pen around.
    int64_t pen = x;
    for (std::size_t at = 0; at < text.size();) {
        // minLeft is 0 or less, for glyphs reaching left of their pen: at -1 with the clip's right
        // at 100, a pen at 100 may still touch column 99.
        if (pen + face.minLeft >= area.right) break; // the rest lies right of the clip
        const DecodedCharacter c = decodeCharacter(text.substr(at));
        at += c.length;
        const Glyph& g = face.glyph(c.value);
        const int64_t left = pen + g.left;
        const int64_t top = int64_t{baselineY} + g.top;
        pen += g.advance;
        const int64_t x0 = std::max<int64_t>(left, area.left);
        const int64_t x1 = std::min<int64_t>(left + g.width, area.right);
        const int64_t y0 = std::max<int64_t>(top, area.top);
        const int64_t y1 = std::min<int64_t>(top + g.height, area.bottom);
        // Blank or clipped away; the pen has already moved on.
        if (x0 >= x1 || y0 >= y1) continue;
        for (int64_t y = y0; y < y1; ++y) {
            // Rows are packed g.width bytes apart; a glyph with top -3 clipped at 0 starts at its
            // row 3.
            const uint8_t* src = face.coverage.data() + g.offset + (y - top) * g.width;
            uint32_t* dst = pixels.row(static_cast<int32_t>(y));
            for (int64_t px = x0; px < x1; ++px) {
                const uint32_t a = src[px - left];
                if (a == 255)
                    dst[px] = colour;
                else if (a != 0)
                    dst[px] = blend(dst[px], colour, a);
            }
        }
    }
}

} // namespace tbx
