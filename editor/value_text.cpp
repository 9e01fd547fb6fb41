#include "editor/value_text.h"
#include "programs/note_names.h"

#include "platform/text/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace tbx {
namespace {

constexpr int kTextSize = kEightCharacterTextSize;

// Values the editor never sets; bounded so that no text outgrows its 9 bytes.
constexpr double kFarthestNote = 1e6;
constexpr double kFarthestPanOffset = 0.5;

void copyText(const char* value, char* text) { std::snprintf(text, kTextSize, "%s", value); }

// Writes n in decimal and a terminator; returns where the terminator went.
char* writeNumber(int n, char* out) {
    char digits[10]; // last digit first
    int count = 0;
    unsigned magnitude = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (n < 0) *out++ = '-';
    while (count > 0)
        *out++ = digits[--count];
    *out = '\0';
    return out;
}

} // namespace

void volumeToText(float gain, char* text) {
    char scratch[64];
    dbToText(gain, scratch);
    // Two characters past the separator, cut: the display is narrow, and a cut text never
    // shows a digit the value does not have. A text without one ("  -oo   ") stays whole.
    std::size_t length = std::strlen(scratch);
    if (const char* separator = std::strpbrk(scratch, ".,"))
        length = std::min(length, static_cast<std::size_t>(separator - scratch) + 3);
    std::memcpy(text, scratch, length);
    text[length] = '\0';
}

void panToText(float pan, char* text) {
    if (pan == 0.5f) return copyText("<center>", text);
    if (std::isnan(pan)) return copyText("  nan   ", text);
    // Past either end (pan runs 0..1) the text reads as that end.
    const double offset = std::min(std::fabs(0.5 - static_cast<double>(pan)), kFarthestPanOffset);
    const int n = static_cast<int>(std::floor(200.0 * offset));
    char* end = writeNumber(n, text);
    end[0] = pan < 0.5f ? 'R' : 'L';
    end[1] = '\0';
}

void noteToText(float note, char* text) {
    if (std::isnan(note)) return copyText("  nan   ", text);
    const int n = static_cast<int>(std::clamp(static_cast<double>(note), -kFarthestNote,
                                              kFarthestNote)); // cut toward zero
    // Below note 0 the scale goes on downwards: -1 is B-3, one step below C-2.
    int octave = n / 12;
    int pitch = n % 12;
    if (pitch < 0) {
        pitch += 12;
        --octave;
    }
    char* out = text;
    for (const char* name = kNoteNames[pitch]; *name != '\0'; ++name)
        *out++ = *name;
    writeNumber(octave - 2, out);
}

void dbToText(float gain, char* text) { decibelText(gain, text); }

void floatToText(float x, char* text) { eightCharacterText(x, text); }

} // namespace tbx
