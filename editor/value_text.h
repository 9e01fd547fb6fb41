// The texts of the strip's value displays: volume in decibels, pan position and root
// notes. Each is a display's string converter: it writes at most 9 bytes into the
// display's buffer and keeps no state.
#pragma once

namespace tbx {

// any thread; decibels cut to two fraction digits ("-6.02"), or "  -oo   "
void volumeToText(float gain, char* text);
// any thread; "<center>" at exactly 0.5, "%dR" below it, "%dL" above it (0 to 100)
void panToText(float pan, char* text);
// any thread; note name and octave of the value cut toward zero ("C3" for 60)
void noteToText(float note, char* text);
// any thread; 20 log10(gain) as the eight-character text, "  -oo   " unless gain > 0
void dbToText(float gain, char* text);
// any thread; the eight-character text, cut and never rounded ("-6.02059")
void floatToText(float x, char* text);

} // namespace tbx
