// Drawing into the frame's picture. Every operation notes the area it touched, so
// the frame blits only what changed.
#pragma once

#include "platform/gui/bitmap.h"
#include "platform/gui/dirty_region.h"
#include "platform/gui/font.h"
#include "platform/gui/pixel_buffer.h"

namespace tbx {

class CDrawContext {
  public:
    CDrawContext(PixelBuffer& pixels, DirtyRegion& dirty) : pixels_(pixels), dirty_(dirty) {}

    // The part of bitmap from source onward, as large as dest, drawn at dest.
    void drawBitmap(const CBitmap& bitmap, const CRect& dest, CPoint source = {});
    // The same, leaving out the bitmap's pure white pixels (a slider's handle).
    void drawBitmapTransparent(const CBitmap& bitmap, const CRect& dest, CPoint source = {});
    void fillRect(const CRect& area, uint32_t colour);
    // One line of text, centred across box (or from its left edge) and centred
    // between its top and bottom; clipped to box.
    void drawString(const char* text, const CRect& box, int32_t font, uint32_t colour,
                    bool centred = true);

    // Marks area for the next blit without drawing into it.
    void invalidate(const CRect& area) { dirty_.add(area.intersection(pixels_.bounds())); }
    PixelBuffer& pixels() { return pixels_; }

  private:
    void copy(const CBitmap& bitmap, const CRect& dest, CPoint source, bool skipWhite);

    PixelBuffer& pixels_;
    DirtyRegion& dirty_;
};

} // namespace tbx
