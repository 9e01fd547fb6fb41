/*
 * Stores labels as UTF-8 and lets one range test decide which code points can be encoded.
 */
#include "platform/gui/text_encoding.h"

namespace tbx {

DecodedCharacter decodeCharacter(std::string_view text) { return decodeUtf8(text); }

bool isCharacterKey(int32_t c) {
    return c >= 0x20 && c != 0x7F && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// 0x80 to 0x9F are control codes: isCharacterKey lets them through, typed text does not.
bool isPrintableCharacter(int32_t c) { return isCharacterKey(c) && (c < 0x80 || c > 0x9F); }

std::string encodeCharacter(int32_t c) {
    std::string bytes;
    if (isCharacterKey(c)) appendUtf8(bytes, static_cast<char32_t>(c));
    return bytes;
}

} // namespace tbx
