// The toolkit's two fonts, drawn antialiased from the font built into the library.
#pragma once

#include "platform/gui/geometry.h"
#include "platform/gui/pixel_buffer.h"

#include <cstdint>
#include <string_view>

namespace tbx {

enum : int32_t {
    kNormalFont = 4, // "Arial", 11 px
    kSmallFont = 5,  // "Small Fonts", 9 px
};

struct FontMetrics {
    int32_t ascent = 0;  // pixels above the baseline
    int32_t descent = 0; // pixels below it
};

// GUI thread (the glyphs are made once, on first use); an unknown id draws as kNormalFont
FontMetrics fontMetrics(int32_t font);
// Width in pixels of text as drawText would draw it. Texts are drawn by their characters
// (text_encoding.h), a glyph each; text may be null (empty).
int32_t textWidth(int32_t font, const char* text);
int32_t textWidth(int32_t font, std::string_view text);
// Draws text with its baseline at y, starting at x, clipped to clip (and the buffer).
void drawText(PixelBuffer& pixels, const CRect& clip, int32_t font, const char* text, int32_t x,
              int32_t baselineY, uint32_t colour);
void drawText(PixelBuffer& pixels, const CRect& clip, int32_t font, std::string_view text,
              int32_t x, int32_t baselineY, uint32_t colour);

} // namespace tbx
