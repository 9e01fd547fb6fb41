/*
 * Measures and draws one line of text, a byte at a time, from the pictures glyphFace supplies.
 * Both step by the same whole-pixel advances, so a measured width matches the pen's travel.
 * Drawing cuts each picture to the visible area, then mixes the colour in by coverage.
 */
#include "platform/gui/font.h"

#include "platform/gui/font_glyphs.h"

#include <algorithm>

namespace tbx {
namespace {

// dst * (1 - a) + colour * a on each channel, a in 0..255.
uint32_t blend(uint32_t dst, uint32_t colour, uint32_t a) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t d = (dst >> shift) & 0xFF;
        const uint32_t c = (colour >> shift) & 0xFF;
        // Adding 127 rounds to the nearest value: from 0 towards 200 at a = 127 gives 100, where
        // plain division gives 99.
        out |= ((d * (255 - a) + c * a + 127) / 255) << shift;
    }
    return out;
}

} // namespace

FontMetrics fontMetrics(int32_t font) { return glyphFace(font).metrics; }

int32_t textWidth(int32_t font, const char* text) {
    if (text == nullptr) return 0;
    const GlyphFace& face = glyphFace(font);
    int32_t width = 0;
    // Where char is signed, a byte from 128 up would index before the table without the cast.
    for (const char* c = text; *c != '\0'; ++c)
        width += face.glyphs[static_cast<unsigned char>(*c)].advance;
    return width;
}

void drawText(PixelBuffer& pixels, const CRect& clip, int32_t font, const char* text, int32_t x,
              int32_t baselineY, uint32_t colour) {
    if (text == nullptr) return;
    const CRect area = clip.intersection(pixels.bounds());
    if (area.isEmpty()) return;
    const GlyphFace& face = glyphFace(font);
    colour &= 0xFFFFFF;
    // 64 bits so that no string, however long or far out, wraps the pen around.
    int64_t pen = x;
    for (const char* c = text; *c != '\0'; ++c) {
        // Tested with the face's minLeft, not this glyph's left, since a later glyph may reach
        // further back from its pen.
        if (pen + face.minLeft >= area.right) break; // the rest lies right of the clip
        const Glyph& g = face.glyphs[static_cast<unsigned char>(*c)];
        const int64_t left = pen + g.left;
        const int64_t top = int64_t{baselineY} + g.top;
        // Stepped before the skip below, so a blank or clipped glyph still takes up its width.
        pen += g.advance;
        const int64_t x0 = std::max<int64_t>(left, area.left);
        const int64_t x1 = std::min<int64_t>(left + g.width, area.right);
        const int64_t y0 = std::max<int64_t>(top, area.top);
        const int64_t y1 = std::min<int64_t>(top + g.height, area.bottom);
        if (x0 >= x1 || y0 >= y1) continue;
        for (int64_t y = y0; y < y1; ++y) {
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
