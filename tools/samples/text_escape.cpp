/*
 * Turns arbitrary bytes into a single printable line and back. escapeText picks the short escapes
 * first and falls back to two hex digits; unescapeText walks the line once and stops at the first
 * backslash it cannot explain. It accepts more than escapeText writes, such as upper-case digits
 * or "\x41" for a plain "A".
 */
#include "tools/samples/text_escape.h"

namespace tbx::sampletool {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string escapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because a signed char from 0x80 up would be negative, pass the test for
        // control bytes and index the digits wrongly.
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool atAnEnd = i == 0 || i + 1 == text.size();
        switch (byte) {
        case '\\': out += "\\\\"; continue;
        case '\t': out += "\\t"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        default: break;
        }
        // " a b " becomes "\x20a b\x20": the inner blank stays. Byte 0x1B is split into 1 and 0xB,
        // giving "\x1b".
        if (byte < 0x20 || byte == 0x7F || (byte == ' ' && atAnEnd)) {
            out += "\\x";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xF];
        } else {
            out += char(byte);
        }
    }
    return out;
}

std::optional<std::string> unescapeText(std::string_view escaped, std::string& problem) {
    std::string out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\') {
            out += escaped[i];
            continue;
        }
        // A backslash that ends the text gets '\0', which matches no escape and so ends in the
        // refusal below.
        const char next = i + 1 < escaped.size() ? escaped[i + 1] : '\0';
        if (next == '\\' || next == 't' || next == 'n' || next == 'r') {
            out += next == '\\' ? '\\' : next == 't' ? '\t' : next == 'n' ? '\n' : '\r';
            ++i;
        } else if (next == 'x' && i + 3 < escaped.size() && hexValue(escaped[i + 2]) >= 0 &&
                   hexValue(escaped[i + 3]) >= 0) {
            // "\x41" gives 4 * 16 + 1 = 65. The loop's own step adds the fourth character to the
            // three skipped here.
            out += char(hexValue(escaped[i + 2]) * 16 + hexValue(escaped[i + 3]));
            i += 3;
        } else {
            problem = "a backslash starts none of the escapes \\\\ \\t \\n \\r \\xHH";
            return std::nullopt;
        }
    }
    return out;
}

} // namespace tbx::sampletool
