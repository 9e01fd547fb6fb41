/*
 * Paints the about picture in layers, back to front, since later drawing covers earlier. Brushed
 * metal comes first, then the border and corner screws, the title over a red rule, a recess
 * holding the lamp grid, and the small print. Each text is centred on the same x and given its own
 * baseline.
 */
#include "resources/artwork/splash.h"

#include "resources/artwork/hardware.h"
#include "resources/artwork/lamps.h"
#include "resources/artwork/metal.h"
#include "resources/artwork/style.h"

namespace tbx::artwork {
namespace {

constexpr int kWidth = 326, kHeight = 246;

// A groove on the lamps of 48 channels, as the machine might show it playing.
constexpr const char* kPattern[6] = {
    "x...x...", "..x...x.", "....x..x", "x.x.x.x.", ".x......", "......x.",
};

// Both lamp states are drawn once and pasted 48 times. The last lamp starts at 92 + 7 * 18 = 218
// across and 110 + 5 * 12 = 170 down, so the pitch and the recess in drawSplash must change
// together.
void drawLampGrid(Canvas& canvas, int left, int top) {
    const Canvas off = drawLamp(14, 9, false), on = drawLamp(14, 9, true);
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 8; ++column) {
            const int x = left + column * 18, y = top + row * 12;
            canvas.paste(kPattern[row][column] == 'x' ? on : off, x, y);
            // Centred on the 14 by 9 lamp, and laid after the paste so that it also tints the lamp
            // itself.
            if (kPattern[row][column] == 'x') glow(canvas, x + 7, y + 4.5f, 12, kLampOnEdge, 0.12f);
        }
}

} // namespace

Canvas drawSplash(const Font& font) {
    Canvas canvas(kWidth, kHeight);
    brushMetal(canvas, MetalFinish{rgb(40, 42, 46), 0.02f, 0.012f, 0.05f, 0x5EED});
    strokeRoundedBox(canvas, {0, 0, float(kWidth), float(kHeight)}, 0, 1, rgb(130, 132, 138));
    strokeRoundedBox(canvas, {1, 1, float(kWidth - 1), float(kHeight - 1)}, 0, 1, kShadow, 0.8f);
    const float r = 4.5f;
    drawScrew(canvas, 12, 12, r, 1, 0.3f);
    // 13 from the far edge mirrors 12 from the near one, as pixels count from 0: 325 - 12 = 313.
    drawScrew(canvas, kWidth - 13, 12, r, 1, -0.5f);
    drawScrew(canvas, 12, kHeight - 13, r, 0.3f, 1);
    drawScrew(canvas, kWidth - 13, kHeight - 13, r, 1, 0.15f);

    // This is 163, also the middle of the red rule (103 to 223) and of the recess (84 to 242),
    // whose coordinates are fixed numbers.
    const float centre = kWidth / 2.0f;
    drawTextCentred(canvas, font, "Tamborix", TextStyle{40, rgb(236, 236, 240), 1.0f, 0.5f}, centre,
                    62);
    fillRect(canvas, 103, 72, 223, 74, kLabelRed);
    drawTextCentred(canvas, font, "48 channel VST drum machine", TextStyle{13, kPrintGrey * 1.2f},
                    centre, 93);

    drawRecess(canvas, {84, 106, 242, 180}, 4, kWellMetal, 2);
    drawLampGrid(canvas, 92, 110);

    drawTextCentred(canvas, font, "Korvane Software", TextStyle{13, rgb(226, 226, 230), 0.3f},
                    centre, 203);
    drawTextCentred(canvas, font, "Version 1.0", TextStyle{11, kPrintGrey}, centre, 219);
    drawTextCentred(canvas, font, "Texts set in Liberation Sans (SIL Open Font License)",
                    TextStyle{9, kPrintGrey}, centre, 236);
    return canvas;
}

} // namespace tbx::artwork
