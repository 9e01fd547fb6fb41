/*
 * Draws bitmaps, filled rectangles and single lines of text into a picture it only refers to, and
 * records in a shared dirty region where it drew. Both bitmap calls end in one copy loop, which
 * clips first and touches neither picture nor region when nothing is left. Text is placed here but
 * measured and drawn by the font functions.
 */
#include "platform/gui/draw_context.h"

#include <cstring>

namespace tbx {

void CDrawContext::drawBitmap(const CBitmap& bitmap, const CRect& dest, CPoint source) {
    copy(bitmap, dest, source, false);
}

void CDrawContext::drawBitmapTransparent(const CBitmap& bitmap, const CRect& dest, CPoint source) {
    copy(bitmap, dest, source, true);
}

void CDrawContext::copy(const CBitmap& bitmap, const CRect& dest, CPoint source, bool skipWhite) {
    const PixelBuffer& from = bitmap.pixels();
    // What the bitmap holds from source on, placed at dest, within the window.
    CRect area = dest.intersection(CRect{dest.left, dest.top, dest.left + from.width() - source.x,
                                         dest.top + from.height() - source.y});
    area = area.intersection(pixels_.bounds());
    if (area.isEmpty()) return;
    // Offsets from a window pixel to its bitmap pixel: with dest.top 10 and source.y 40, dy is 30
    // and row 10 reads row 40.
    const int32_t dx = source.x - dest.left;
    const int32_t dy = source.y - dest.top;
    // A source before the bitmap's first row or column has nothing to give.
    area = area.intersection(CRect{-dx, -dy, from.width() - dx, from.height() - dy});
    if (area.isEmpty()) return;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const uint32_t* src = from.row(y + dy) + area.left + dx;
        uint32_t* dst = pixels_.row(y) + area.left;
        const int32_t count = area.width();
        if (!skipWhite) {
            std::memcpy(dst, src, static_cast<size_t>(count) * sizeof(uint32_t));
            continue;
        }
        // Only an exact match with kWhite is left out; a nearly white pixel is drawn.
        for (int32_t i = 0; i < count; ++i)
            if (src[i] != kWhite) dst[i] = src[i];
    }
    dirty_.add(area);
}

void CDrawContext::fillRect(const CRect& area, uint32_t colour) {
    pixels_.fill(area, colour);
    dirty_.add(area.intersection(pixels_.bounds()));
}

void CDrawContext::drawString(const char* text, const CRect& box, int32_t font, uint32_t colour,
                              bool centred) {
    if (text == nullptr || text[0] == '\0') return;
    const FontMetrics m = fontMetrics(font);
    const int32_t width = textWidth(font, text);
    // Text wider than the box starts left of it: 50 pixels in 40 give box.left - 5, and the clip
    // cuts both ends.
    const int32_t x = centred ? box.left + (box.width() - width) / 2 : box.left;
    // The ascent above and descent below centred in the box, rounded up.
    const int32_t baseline = box.top + (box.height() - (m.ascent + m.descent) + 1) / 2 + m.ascent;
    drawText(pixels_, box, font, text, x, baseline, colour);
    dirty_.add(box.intersection(pixels_.bounds()));
}

} // namespace tbx
