// The eight-character number texts a plug-in's host and its editor show, plain text that
// any plug-in format can use. Digits are cut, never rounded, so a text is always a prefix
// of the exact value's digits.
#pragma once

namespace tbx {

// The longest text, terminator included.
constexpr int kEightCharacterTextSize = 9;

// any thread; writes at most kEightCharacterTextSize bytes.
// Below a million: sign, integer digits, point, then fraction digits up to eight characters.
// A million and above: the cut mantissa and its exponent, "1.2345e6", "-3.40e38".
// Infinities read "  +oo   " and "  -oo   ", NaN reads "  nan   ".
void eightCharacterText(float x, char* text);

// any thread; writes at most kEightCharacterTextSize bytes.
// 20 log10(gain) rounded to a float, as eightCharacterText; "  -oo   " unless gain > 0
// (NaN included).
void decibelText(float gain, char* text);

} // namespace tbx
