#include "platform/gui/text_encoding.h"

namespace tbx {

// The code page's bytes are drawn by their Latin-1 glyphs, as they always were.
DecodedCharacter decodeCharacter(std::string_view text) {
    return {static_cast<unsigned char>(text[0]), 1};
}

bool isCharacterKey(int32_t c) { return c >= 32 && c <= 255 && c != 127; }

bool isPrintableCharacter(int32_t c) {
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF);
}

std::string encodeCharacter(int32_t c) {
    return isCharacterKey(c) ? std::string(1, static_cast<char>(c)) : std::string();
}

} // namespace tbx
