/*
 * Checks the converters that turn a parameter value into the short text of a display. Two tests
 * compare exact texts from tables, one for ordinary values and one for outlying ones, through a
 * shared helper that calls the converter on a prepared buffer. The other two run a sweep of floats
 * through the converters: one checks how many bytes they write, the other that the volume text is
 * the beginning of the host's decibel text. Most expected texts depend on digits being cut, not
 * rounded.
 */
#include "editor/value_text.h"

#include "platform/vst/audio_effect.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using Converter = void (*)(float, char*);

// One row of a table. The name travels beside the function pointer because a pointer alone would
// say nothing in a failure message.
struct Case {
    const char* converter;
    Converter convert;
    float value;
    // Compared whole, including the spaces that pad texts such as "  -oo   ".
    const char* text;
};

// Expands to two initialisers, the name as a string and the function itself, so it fills the first
// two members of Case at once and they cannot disagree.
#define TBX_CONVERTER(f) #f, tbx::f

// The display hands over a 256-byte buffer whose first byte is 0.
std::string shown(Converter convert, float value) {
    // After the fill only byte 0 is a terminator, so a converter has to write its own. In a zeroed
    // buffer a forgotten one would go unnoticed.
    char text[256];
    std::memset(text, '#', sizeof text);
    text[0] = '\0';
    convert(value, text);
    return text;
}

// EXPECT rather than ASSERT inside, so one run reports every row that is wrong.
void expectTexts(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.convert, c.value), c.text) << c.converter << "(" << c.value << ")";
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = std::numeric_limits<float>::max();

TEST(ValueText, StripDisplaysShowTheirTexts) {
    expectTexts({
        {TBX_CONVERTER(volumeToText), 1.0f, "0.00"},
        {TBX_CONVERTER(volumeToText), 0.5f, "-6.02"},
        {TBX_CONVERTER(volumeToText), 0.125f, "-18.06"},
        {TBX_CONVERTER(volumeToText), 0.3f, "-10.45"}, // -10.4575 cut, not rounded up
        {TBX_CONVERTER(volumeToText), 2.0f, "6.02"},
        {TBX_CONVERTER(volumeToText), 0.0f, "  -oo   "},
        {TBX_CONVERTER(volumeToText), -0.0f, "  -oo   "},
        {TBX_CONVERTER(volumeToText), -0.5f, "  -oo   "},
        {TBX_CONVERTER(volumeToText), -kInf, "  -oo   "},
        {TBX_CONVERTER(volumeToText), kMax, "770.63"},
        {TBX_CONVERTER(volumeToText), std::numeric_limits<float>::denorm_min(), "-897.06"},

        {TBX_CONVERTER(dbToText), 0.5f, "-6.02059"},
        {TBX_CONVERTER(dbToText), 0.3f, "-10.4575"},
        {TBX_CONVERTER(dbToText), 0.0f, "  -oo   "},
        // The decibels are rounded to a float before the cut: -59.9999996 is -60 as a float.
        {TBX_CONVERTER(dbToText), 0.001f, "-60.0000"},

        {TBX_CONVERTER(panToText), 0.5f, "<center>"},
        {TBX_CONVERTER(panToText), 0.0f, "100R"},
        {TBX_CONVERTER(panToText), 1.0f, "100L"},
        {TBX_CONVERTER(panToText), 0.25f, "50R"},
        {TBX_CONVERTER(panToText), 0.75f, "50L"},
        {TBX_CONVERTER(panToText), 0.496f, "0R"},
        {TBX_CONVERTER(panToText), 0.504f, "0L"},
        {TBX_CONVERTER(panToText), std::nextafter(0.5f, 0.0f), "0R"},
        {TBX_CONVERTER(panToText), std::nextafter(0.5f, 1.0f), "0L"},
        {TBX_CONVERTER(panToText), 0.493f, "1R"},
        {TBX_CONVERTER(panToText), 0.507f, "1L"},
        {TBX_CONVERTER(panToText), 0.2f, "59R"}, // 0.2f lies above 0.2: 59.9999994 is cut
        {TBX_CONVERTER(panToText), 0.8f, "60L"}, // 0.8f lies above 0.8: 60.00000 stays 60

        {TBX_CONVERTER(noteToText), 0.0f, "C-2"},
        {TBX_CONVERTER(noteToText), 36.0f, "C1"},
        {TBX_CONVERTER(noteToText), 60.0f, "C3"},
        {TBX_CONVERTER(noteToText), 61.0f, "C#3"},
        {TBX_CONVERTER(noteToText), 119.0f, "B7"},
        {TBX_CONVERTER(noteToText), 127.0f, "G8"},
        {TBX_CONVERTER(noteToText), 59.9f, "B2"},
        {TBX_CONVERTER(noteToText), 11.0f, "B-2"},
        {TBX_CONVERTER(noteToText), 12.0f, "C-1"},

        {TBX_CONVERTER(floatToText), 0.0f, "0.000000"},
        {TBX_CONVERTER(floatToText), -0.0f, "0.000000"},
        {TBX_CONVERTER(floatToText), -6.0206f, "-6.02059"},
        {TBX_CONVERTER(floatToText), 12.5f, "12.50000"},
        {TBX_CONVERTER(floatToText), -120.41f, "-120.410"},
        {TBX_CONVERTER(floatToText), 0.5f, "0.500000"},
        {TBX_CONVERTER(floatToText), 123456.7f, "123456.7"},
        {TBX_CONVERTER(floatToText), -123456.7f, "-123456."},
        {TBX_CONVERTER(floatToText), -1e-30f, "-0.00000"},
        // Each of these would read differently if the last digit were rounded.
        {TBX_CONVERTER(floatToText), 3.14159265f, "3.141592"},
        {TBX_CONVERTER(floatToText), 2.0f / 3.0f, "0.666666"},
        {TBX_CONVERTER(floatToText), -0.3333333f, "-0.33333"},
        {TBX_CONVERTER(floatToText), -99.99999f, "-99.9999"},
        {TBX_CONVERTER(floatToText), 999999.9f, "999999.8"}, // the float is 999999.875
    });
}

// Values the editor never sets still give short, well-formed texts.
TEST(ValueText, OutlyingValuesGiveBoundedTexts) {
    // Notes below 0 are cut toward zero, then split with a remainder that stays positive: -13.9
    // becomes -13 = -2 * 12 + 11, so B in octave -4. Huge notes stop at a million either way:
    // 1000000 = 83333 * 12 + 4 gives E83331, and kMax gives the same text. From a million on,
    // floatToText switches to an exponent, and a minus sign costs one digit of the fraction.
    expectTexts({
        {TBX_CONVERTER(floatToText), 1e6f, "1.0000e6"},
        {TBX_CONVERTER(floatToText), -1e6f, "-1.000e6"},
        {TBX_CONVERTER(floatToText), 12345678.0f, "1.2345e7"},
        {TBX_CONVERTER(floatToText), -98765432.0f, "-9.876e7"},
        {TBX_CONVERTER(floatToText), kMax, "3.402e38"},
        {TBX_CONVERTER(floatToText), -kMax, "-3.40e38"},
        {TBX_CONVERTER(floatToText), kInf, "  +oo   "},
        {TBX_CONVERTER(floatToText), -kInf, "  -oo   "},
        {TBX_CONVERTER(floatToText), kNaN, "  nan   "},
        {TBX_CONVERTER(volumeToText), kNaN, "  -oo   "},
        {TBX_CONVERTER(dbToText), kNaN, "  -oo   "},
        {TBX_CONVERTER(dbToText), kInf, "  +oo   "},

        {TBX_CONVERTER(panToText), -1.0f, "100R"},
        {TBX_CONVERTER(panToText), 2.0f, "100L"},
        {TBX_CONVERTER(panToText), -kMax, "100R"},
        {TBX_CONVERTER(panToText), kInf, "100L"},
        {TBX_CONVERTER(panToText), kNaN, "  nan   "},

        {TBX_CONVERTER(noteToText), -0.5f, "C-2"},
        {TBX_CONVERTER(noteToText), -1.0f, "B-3"},
        {TBX_CONVERTER(noteToText), -12.0f, "C-3"},
        {TBX_CONVERTER(noteToText), -13.9f, "B-4"},
        {TBX_CONVERTER(noteToText), 1e6f, "E83331"},
        {TBX_CONVERTER(noteToText), kMax, "E83331"},
        {TBX_CONVERTER(noteToText), -kInf, "G#-83336"},
        {TBX_CONVERTER(noteToText), kNaN, "  nan   "},
    });
}

// Floats spread over the whole range, both signs, with the edges of float among them.
std::vector<float> sweptFloats() {
    std::vector<float> values;
    // Walks the bit patterns, not the values, so small and large exponents are covered evenly, and
    // NaNs are met too. The counter has 64 bits because a 32-bit one would wrap around and never
    // exceed the limit. The step leaves 42949 patterns.
    for (uint64_t bits = 0; bits <= 0xffffffffu; bits += 100003)
        values.push_back(std::bit_cast<float>(static_cast<uint32_t>(bits)));
    // The step would jump over most of these. 999999.94f is the last float below 1e6, where
    // floatToText changes its form; each edge is added with both signs.
    for (float edge :
         {kMax, std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(), 1e6f,
          999999.94f, 1e7f, 1e10f, 100000.0f, 99999.99f, 0.5f, kInf}) {
        values.push_back(edge);
        values.push_back(-edge);
    }
    return values;
}

// Nine bytes are eight characters and the terminator. The buffer is handled here instead of
// through shown(), because the bytes behind the text have to be looked at as well.
TEST(ValueText, NoTextOutgrowsNineBytes) {
    const Converter converters[] = {tbx::volumeToText, tbx::panToText, tbx::noteToText,
                                    tbx::dbToText, tbx::floatToText};
    for (float value : sweptFloats()) {
        for (Converter convert : converters) {
            char text[256];
            std::memset(text, '#', sizeof text);
            text[0] = '\0';
            convert(value, text);
            // Searches only within the buffer, so a missing terminator is reported instead of
            // being read past.
            const char* end = static_cast<const char*>(std::memchr(text, '\0', sizeof text));
            ASSERT_NE(end, nullptr) << value;
            const std::size_t length = static_cast<std::size_t>(end - text);
            ASSERT_LE(length, 8u) << value;
            // Byte 8 is the last one a converter may touch, even when its text is shorter.
            // Starting at 9 rather than just after the terminator allows that.
            for (std::size_t i = 9; i < sizeof text; ++i)
                ASSERT_EQ(text[i], '#') << value << " wrote byte " << i;
            // For finite values floatToText must fill all eight characters, with or without an
            // exponent; the other converters may stay shorter.
            if (std::isfinite(value) && convert == tbx::floatToText) {
                EXPECT_EQ(length, 8u) << value << " gives " << text;
            }
        }
    }
}

// The host's parameter display and the editor's volume display show the same digits,
// the editor's cut shorter.
TEST(ValueText, VolumeTextIsTheHostTextCut) {
    // The sweep brings in zero, negative gains, infinities and NaN, so the texts for those have to
    // agree as well.
    for (float gain : sweptFloats()) {
        char host[16];
        tbx::AudioEffect::dB2string(gain, host);
        // The uncut text must match the host's exactly; the volume text then only has to be its
        // beginning, as "-10.45" is of "-10.4575".
        EXPECT_EQ(shown(tbx::dbToText, gain), host) << gain;
        const std::string volume = shown(tbx::volumeToText, gain);
        EXPECT_EQ(std::string(host).substr(0, volume.size()), volume) << gain;
        const std::size_t point = volume.find('.');
        // Texts without a point, such as "  -oo   ", have no decimals to count. Otherwise two
        // digits follow the point: in "-18.06" it stands at index 3 and the length is 6.
        if (point != std::string::npos) {
            EXPECT_EQ(volume.size(), point + 3) << gain;
        }
    }
}

} // namespace
