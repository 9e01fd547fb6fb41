// The toolkit's fonts as coverage pictures, one per character of the ranges below,
// rasterised once per process from the built-in TrueType font.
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

struct CharacterRange {
    char32_t first, last;
};

// The characters the faces carry, in order: ASCII, Latin-1 and Latin Extended-A and B,
// Greek, Cyrillic, the dashes, quotes and dots of general punctuation, the currency
// signs and the trade mark sign. Any other character, the replacement character
// included (the font has none), is drawn as the font's missing-character box.
inline constexpr std::array<CharacterRange, 7> kFaceCharacters{{{0x20, 0x7E},
                                                                {0xA0, 0x24F},
                                                                {0x370, 0x3FF},
                                                                {0x400, 0x4FF},
                                                                {0x2010, 0x203A},
                                                                {0x20A0, 0x20BF},
                                                                {0x2122, 0x2122}}};

struct GlyphFace {
    FontMetrics metrics;
    // The glyphs of kFaceCharacters, range after range; a character the font has no
    // glyph for holds the missing one.
    std::vector<Glyph> glyphs;
    Glyph missing;                 // the font's missing-character box
    std::vector<uint8_t> coverage; // 0 nothing .. 255 fully covered
    int16_t minLeft = 0;           // the leftmost any picture reaches from its pen

    // The glyph drawn for a character.
    const Glyph& glyph(char32_t character) const;
};

// Any thread (built on the first call, under the static's guard); an unknown id gives
// the normal font. Without a usable font file the faces are empty and draw nothing.
const GlyphFace& glyphFace(int32_t font);

} // namespace tbx
