#include "resources/artwork/keyboard.h"

#include "resources/artwork/shapes.h"
#include "resources/artwork/style.h"

#include <string>

namespace tbx::artwork {
namespace {

using namespace keys;

constexpr Colour kIvory = rgb(244, 241, 232);
constexpr Colour kIvoryShade = rgb(206, 202, 192);
constexpr Colour kKeyLine = rgb(58, 56, 54);

void drawWhiteKey(Canvas& canvas, int left, int top) {
    for (int y = top; y < top + kRowHeight; ++y) {
        canvas.at(left, y) = kKeyLine;
        const float t = static_cast<float>(y - top) / (kRowHeight - 1);
        // Shaded under the black keys' ends, brightest at the front, a darker lip.
        Colour c = mix(kIvoryShade, kIvory, smoothstep(0.0f, 0.4f, t));
        if (y >= top + kRowHeight - 3)
            c = mix(kIvory, kIvoryShade, (y - (top + kRowHeight - 4)) / 3.0f);
        for (int x = left + 1; x < left + kWhiteWidth; ++x) {
            const float side = x == left + 1 ? 0.92f : (x == left + kWhiteWidth - 1 ? 0.96f : 1);
            canvas.at(x, y) = c * side;
        }
    }
}

void drawBlackKey(Canvas& canvas, int left, int top) {
    for (int y = top; y < top + kBlackHeight; ++y)
        for (int x = left; x < left + kBlackWidth; ++x) {
            const float t = static_cast<float>(y - top) / (kBlackHeight - 1);
            Colour c = mix(rgb(18, 18, 20), rgb(44, 44, 48), t);
            // A lit bevel along the sides and a shiny front edge.
            if (x == left || x == left + kBlackWidth - 1)
                c = rgb(8, 8, 9);
            else if (x == left + 1)
                c = shade(c, 0.08f);
            if (y >= top + kBlackHeight - 3 && x > left && x < left + kBlackWidth - 1)
                c = mix(rgb(62, 62, 68), rgb(28, 28, 30), (y - (top + kBlackHeight - 3)) / 2.0f);
            canvas.at(x, y) = c;
        }
}

void drawRow(Canvas& canvas, const Font& font, int top, const std::array<int, 5>& octaveNumbers) {
    for (int octave = 0; octave < kOctaves; ++octave) {
        const int left = kLeft + octave * kOctaveWidth;
        for (int white = 0; white < 7; ++white)
            drawWhiteKey(canvas, left + white * kWhiteWidth, top);
        for (const int offset : kBlackOffsets) {
            // The black key's shadow falls on the white key to its right.
            fillRect(canvas, left + offset + kBlackWidth, top, left + offset + kBlackWidth + 1,
                     top + kBlackHeight + 1, kShadow, 0.18f);
            fillRect(canvas, left + offset + 1, top + kBlackHeight, left + offset + kBlackWidth,
                     top + kBlackHeight + 1, kShadow, 0.18f);
            drawBlackKey(canvas, left + offset, top);
        }
        // The octave's number low on its C key, in the width the black key leaves.
        const std::string number = std::to_string(octaveNumbers[octave]);
        drawTextInSpan(
            canvas, font, number, TextStyle{9, rgb(56, 52, 48), 0.45f},
            {left + 1, top + kBlackHeight + 1, left + kWhiteWidth - 1, top + kRowHeight - 3});
    }
}

} // namespace

Canvas drawKeyboard(const Font& font) {
    Canvas canvas(kWidth, kHeight, rgb(20, 20, 22));
    // The case: a dark frame with a lit outer edge, the band between the rows a
    // strip of the panel's metal.
    const Box all{0, 0, float(kWidth), float(kHeight)};
    strokeRoundedBox(canvas, all, 0, 1, rgb(120, 122, 128));
    const Box band{1, float(kUpperTop + kRowHeight), float(kWidth - 1), float(kLowerTop)};
    fillRoundedBox(canvas, band, 0, [&](float, float y) {
        return mix(rgb(56, 58, 62), rgb(34, 35, 38), (y - band.top) / band.height());
    });
    fillRect(canvas, 1, kUpperTop + kRowHeight, kWidth - 1, kUpperTop + kRowHeight + 1, kShadow);
    fillRect(canvas, 1, kLowerTop - 1, kWidth - 1, kLowerTop, kShadow);
    drawRow(canvas, font, kUpperTop, {2, 1, 0, 1, 2});
    drawRow(canvas, font, kLowerTop, {3, 4, 5, 6, 7});
    return canvas;
}

} // namespace tbx::artwork
