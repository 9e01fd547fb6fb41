#include "platform/text/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace tbx {
namespace {

constexpr int kWidth = kEightCharacterTextSize - 1;

void copyText(const char* value, char* text) {
    std::snprintf(text, kEightCharacterTextSize, "%s", value);
}

// v below a million has at most six integer digits, so all of them fit beside the sign
// and the point; the fraction fills what is left.
void fixedText(double v, bool negative, char* text) {
    char integer[6]; // last digit first
    int count = 0;
    for (int whole = static_cast<int>(v); count == 0 || whole >= 1; whole /= 10)
        integer[count++] = static_cast<char>('0' + whole % 10);
    char* out = text;
    if (negative) *out++ = '-';
    while (count > 0)
        *out++ = integer[--count];
    *out++ = '.';
    const int fractionDigits = kWidth - static_cast<int>(out - text);
    int scale = 1;
    for (int i = 0; i < fractionDigits; ++i)
        scale *= 10;
    // A float's fraction times a power of ten up to 10^6 is exact in a double, so the
    // floor cuts the true digits.
    int fraction = static_cast<int>(std::floor((v - std::floor(v)) * scale));
    for (int i = fractionDigits - 1; i >= 0; --i, fraction /= 10)
        out[i] = static_cast<char>('0' + fraction % 10);
    out[fractionDigits] = '\0';
}

// Past six integer digits the fixed text would lose leading digits, so the magnitude
// moves into an exponent and the mantissa is cut to what fits.
void exponentText(double v, bool negative, char* text) {
    char digits[48]; // a float's integer part has at most 39 digits, all exact in "%.0f"
    std::snprintf(digits, sizeof digits, "%.0f", std::floor(v));
    const int exponent = static_cast<int>(std::strlen(digits)) - 1; // 6 .. 38
    char* out = text;
    if (negative) *out++ = '-';
    *out++ = digits[0];
    *out++ = '.';
    const int mantissaDigits = kWidth - static_cast<int>(out - text) - (exponent < 10 ? 2 : 3);
    for (int i = 1; i <= mantissaDigits; ++i)
        *out++ = digits[i];
    *out++ = 'e';
    if (exponent >= 10) *out++ = static_cast<char>('0' + exponent / 10);
    *out++ = static_cast<char>('0' + exponent % 10);
    *out = '\0';
}

} // namespace

void eightCharacterText(float x, char* text) {
    if (std::isnan(x)) return copyText("  nan   ", text);
    if (std::isinf(x)) return copyText(x < 0.0f ? "  -oo   " : "  +oo   ", text);
    const bool negative = x < 0.0f;
    const double v = std::fabs(static_cast<double>(x));
    if (v < 1e6)
        fixedText(v, negative, text);
    else
        exponentText(v, negative, text);
}

void decibelText(float gain, char* text) {
    if (!(gain > 0.0f)) return copyText("  -oo   ", text);
    eightCharacterText(static_cast<float>(20.0 * std::log10(static_cast<double>(gain))), text);
}

} // namespace tbx
