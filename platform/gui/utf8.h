// UTF-8 read and written one character at a time. The reader takes any bytes: each
// sequence that is no character (a stray or truncated byte, an overlong form, a
// surrogate, a value past U+10FFFF) reads as one replacement character, and nothing
// is read past the end of the text it is given.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tbx {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct DecodedCharacter {
    char32_t value = kReplacementCharacter;
    std::size_t length = 1; // bytes it spans, at least 1
};

// Any thread; the character text starts with (text not empty). An ill-formed sequence
// spans its longest start that could have begun a character, or its first byte.
DecodedCharacter decodeUtf8(std::string_view text);

// Any thread; character is a Unicode scalar value (no surrogate, at most U+10FFFF).
void appendUtf8(std::string& out, char32_t character);

} // namespace tbx
