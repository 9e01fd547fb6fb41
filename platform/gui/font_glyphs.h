// The toolkit's fonts as coverage pictures, one per byte, rasterised once per process
// from the built-in TrueType font.
#pragma once

#include "platform/gui/font.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tbx {

struct Glyph {
    int16_t left = 0;  // picture's left column from the pen
    int16_t top = 0;   // picture's top row from the baseline, negative above it
    int16_t width = 0; // picture's size; 0 for a blank such as the space
    int16_t height = 0;
    int16_t advance = 0; // pen step in whole pixels, so widths add up exactly
    uint32_t offset = 0; // the picture's first byte in GlyphFace::coverage, rows top down
};

struct GlyphFace {
    FontMetrics metrics;
    // By byte, read as Latin-1; a byte the font has no glyph for holds the '?' glyph.
    std::array<Glyph, 256> glyphs{};
    std::vector<uint8_t> coverage; // 0 nothing .. 255 fully covered
    int16_t minLeft = 0;           // the leftmost any picture reaches from its pen
};

// Any thread (built on the first call, under the static's guard); an unknown id gives
// the normal font. Without a usable font file the faces are empty and draw nothing.
const GlyphFace& glyphFace(int32_t font);

} // namespace tbx
