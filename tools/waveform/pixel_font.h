// A 5 x 7 pixel font for the few words a waveform picture carries: lower-case
// letters (capitals are drawn as lower case), digits and " /.-:".
#pragma once

#include <cstdint>

namespace tbx::waveform {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// Seven rows, bit 4 the leftmost pixel; all zero for characters it lacks.
const uint8_t* glyphRows(char c);

} // namespace tbx::waveform
