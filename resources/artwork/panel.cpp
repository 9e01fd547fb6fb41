/*
 * Paints the editor's background in layers on one canvas. brushMetal sets every pixel and so has
 * to come first; the edge, channel bays, divider and seats follow, then scale, labels and logo,
 * and last the screws. Bays and seats are measured from the layout's control rectangles, so they
 * move with the controls.
 */
#include "resources/artwork/panel.h"

#include "resources/artwork/hardware.h"
#include "resources/artwork/metal.h"
#include "resources/artwork/panel_print.h"
#include "resources/artwork/style.h"
#include "resources/editor_layout.h"

#include <string>

namespace tbx::artwork {

using namespace layout;
namespace {

Box boxOf(const ControlRect& r) {
    return {float(r.left), float(r.top), float(r.right), float(r.bottom)};
}

// The panel's outer edge, bevelled so the window reads as a solid plate.
void drawEdge(Canvas& canvas) {
    const int w = canvas.width(), h = canvas.height();
    // Ring 0 is the outermost pixel line, ring 1 a fainter one inside it. The left side gets 0.7
    // of the top's light: 0.21, then 0.084. Shadows are drawn second, so they lie on top where a
    // lit side meets a dark one.
    for (int i = 0; i < 2; ++i) {
        const float a = i == 0 ? 0.30f : 0.12f;
        fillRect(canvas, i, i, w - i, i + 1, kHighlight, a);
        fillRect(canvas, i, i, i + 1, h - i, kHighlight, a * 0.7f);
        fillRect(canvas, i, h - 1 - i, w - i, h - i, kShadow, i == 0 ? 0.8f : 0.4f);
        fillRect(canvas, w - 1 - i, i, w - i, h - i, kShadow, i == 0 ? 0.7f : 0.35f);
    }
}

// Each channel sits in a bay of its own: a pad of the machine, numbered.
void drawChannelBays(Canvas& canvas, const Font& font) {
    for (int row = 0; row < kChannelRows; ++row)
        for (int column = 0; column < kChannelColumns; ++column) {
            const ControlRect lamp = channelLamp(row, column);
            const ControlRect field = channelField(row, column);
            const Box bay{float(field.left - 2), float(lamp.top - 3), float(field.right + 2),
                          float(field.bottom + 2)};
            drawRecess(canvas, bay, 3.5f, kWellMetal, 1.6f);
            // Counts along the rows from 1, so row 1, column 0 reads kChannelColumns + 1.
            const std::string number = std::to_string(row * kChannelColumns + column + 1);
            // The figures end 2 pixels left of the lamp. With a lamp 20 rows high, taking off 5
            // and 6 leaves them 9.
            const PixelSpan digits{field.left, lamp.top + 5, lamp.left - 2, lamp.bottom - 6};
            drawTextInSpan(canvas, font, number, TextStyle{8.5f, kPrintGrey}, digits);
        }
}

// Seats under the strip's controls: a thin dark groove the control stands in.
void seat(Canvas& canvas, const ControlRect& r, float radius) {
    // A negative inset grows the box: a 40 x 16 display gets a 43 x 19 groove, which still shows
    // around it.
    drawRecess(canvas, boxOf(r).inset(-1.5f), radius, kShadow, 1.0f);
}

void drawStripSeats(Canvas& canvas) {
    seat(canvas, kVolumeDisplay, 2);
    seat(canvas, kPanDisplay, 2);
    seat(canvas, kRootFwdDisplay, 2);
    seat(canvas, kRootRvsDisplay, 2);
    seat(canvas, kPanSlider, 2);
    for (const ControlRect& r : kMuteButtons)
        seat(canvas, r, 2);
    for (const ControlRect& r : kOutputButtons)
        seat(canvas, r, 2);
    seat(canvas, kLoadButton, 3);
}

} // namespace

Canvas drawPanel(const Font& font) {
    Canvas canvas(kPanelWidth, kPanelHeight);
    brushMetal(canvas, MetalFinish{kPanelMetal, 0.022f, 0.012f, 0.05f, 0x7A3B0128});
    drawEdge(canvas);
    drawChannelBays(canvas, font);
    engraveVertical(canvas, kDividerX, kDividerTop, kDividerBottom);
    drawStripSeats(canvas);
    drawFaderScale(canvas);
    drawStripLabels(canvas, font);
    drawLogoPlate(canvas, font);
    const float r = 4.5f;
    drawScrew(canvas, 11, 11, r, 1, 0.35f);
    // Column 11 mirrors to width - 1 - 11, hence the 12.
    drawScrew(canvas, kPanelWidth - 12, 11, r, 1, -0.6f);
    drawScrew(canvas, 11, kPanelHeight - 12, r, 0.4f, 1);
    drawScrew(canvas, kPanelWidth - 12, kPanelHeight - 12, r, 1, 0.1f);
    return canvas;
}

} // namespace tbx::artwork
