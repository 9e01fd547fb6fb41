// How a label's bytes stand for characters. On Linux every label is UTF-8, wherever it
// comes from (keys, kit files, the registry); on Windows it is the system's code page,
// one byte a character, as the window's and the registry's A-functions use it. Fields
// and the font walk texts by these characters, never splitting one.
#pragma once

#include "platform/gui/utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tbx {

// Any thread, as everything here. The character text starts with (text not empty):
// a code point on Linux (bytes that are no UTF-8 read as kReplacementCharacter), the
// byte read as Latin-1 on Windows.
DecodedCharacter decodeCharacter(std::string_view text);

// A key's character as a host's key call or the window gives it (a Unicode code point
// on Linux, the code page's byte on Windows): whether it is one at all.
bool isCharacterKey(int32_t character);
// Whether a field takes the character as typed text: no control character.
bool isPrintableCharacter(int32_t character);
// The bytes a printable character is stored as.
std::string encodeCharacter(int32_t character);

// Where the character after the one starting at offset starts (offset < text.size()).
std::size_t nextCharacter(std::string_view text, std::size_t offset);
// Where the character ending at offset starts (0 < offset, offset at a character's start).
std::size_t previousCharacter(std::string_view text, std::size_t offset);
// How many characters text holds.
std::size_t characterCount(std::string_view text);
// The bytes of text's first characters: as many whole ones as fit in bytes, at most
// characters of them.
std::size_t wholeCharacters(std::string_view text, std::size_t bytes,
                            std::size_t characters = SIZE_MAX);

} // namespace tbx
