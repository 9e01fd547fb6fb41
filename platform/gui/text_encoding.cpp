#include "platform/gui/text_encoding.h"

namespace tbx {

std::size_t nextCharacter(std::string_view text, std::size_t offset) {
    return offset + decodeCharacter(text.substr(offset)).length;
}

std::size_t previousCharacter(std::string_view text, std::size_t offset) {
    // Walked from the start: behind bytes that are no UTF-8 a backward step cannot
    // tell where a sequence began. Texts are at most a few hundred bytes.
    std::size_t start = 0;
    for (std::size_t at = 0; at < offset; at = nextCharacter(text, at))
        start = at;
    return start;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at = nextCharacter(text, at))
        ++count;
    return count;
}

std::size_t wholeCharacters(std::string_view text, std::size_t bytes, std::size_t characters) {
    std::size_t end = 0;
    for (std::size_t n = 0; n < characters && end < text.size(); ++n) {
        const std::size_t next = nextCharacter(text, end);
        if (next > bytes) break;
        end = next;
    }
    return end;
}

} // namespace tbx
