/*
 * Decodes by letting the lead byte fix the sequence's length and the range of its second byte,
 * then folding in six bits from each continuation byte. Encoding picks the shortest form by value,
 * so a scalar value written here decodes back to itself.
 */
#include "platform/gui/utf8.h"

namespace tbx {

DecodedCharacter decodeUtf8(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    std::size_t more = 0;
    char32_t value = 0;
    // The second byte's range shuts out overlong forms, surrogates and values past
    // U+10FFFF; every later byte is a plain continuation.
    unsigned low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {kReplacementCharacter, 1}; // a continuation byte, C0, C1 or F5 to FF
    }
    for (std::size_t i = 1; i <= more; ++i) {
        // The length leaves out the byte that failed, so the next character starts there: E2 82 41
        // gives a replacement of length 2, then 'A'.
        if (i >= text.size()) return {kReplacementCharacter, i};
        const unsigned next = byte(i);
        if (next < low || next > high) return {kReplacementCharacter, i};
        low = 0x80;
        high = 0xBF;
        // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    return {value, more + 1};
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 becomes C3 A9: the top bits 3, then the low six 0x29.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace tbx
