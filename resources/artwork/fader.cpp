#include "resources/artwork/fader.h"

#include "resources/artwork/fader_scale.h"
#include "resources/artwork/handle_cut.h"
#include "resources/artwork/hardware.h"
#include "resources/artwork/metal.h"
#include "resources/artwork/shapes.h"
#include "resources/artwork/style.h"
#include "resources/artwork/text.h"

namespace tbx::artwork {
namespace {

constexpr int kTrackWidth = 40, kTrackHeight = 152;
constexpr int kHandleWidth = 38, kHandleHeight = 30;
// The handle is drawn one pixel in from the track's left edge; its centre row is 15.
constexpr int kHandleCentreRow = 15;

} // namespace

Canvas drawFaderTrack(const Font& font) {
    Canvas canvas(kTrackWidth, kTrackHeight);
    brushMetal(canvas, MetalFinish{kWellMetal, 0.015f, 0.01f, 0.0f, 0x51D3});
    drawRecess(canvas, {0, 0, float(kTrackWidth), float(kTrackHeight)}, 3, kWellMetal, 2.0f);
    // The slot the handle runs in, across the whole travel.
    const Box slot{18, 8, 22, float(kTrackHeight - 8)};
    fillRoundedBox(canvas, slot.inset(-1), 2, rgb(70, 72, 78), 0.5f);
    fillRoundedBox(canvas, slot, 1.5f, rgb(4, 4, 5));
    // Scale marks level with the handle's centre line: figures and ticks left of the
    // slot, a longer line right of it, and tick ends at both edges that stay in sight
    // beside the handle.
    for (const FaderMark& mark : faderMarks()) {
        const bool unity = mark.row == faderMarks().front().row;
        const Colour c = unity ? kLabelRed : kPrintGrey;
        fillRect(canvas, 13, mark.row, 17, mark.row + 1, c);
        fillRect(canvas, 24, mark.row, 34, mark.row + 1, c);
        fillRect(canvas, 0, mark.row, 1, mark.row + 1, c, 0.8f);
        fillRect(canvas, kTrackWidth - 2, mark.row, kTrackWidth, mark.row + 1, c, 0.9f);
        const TextImage figure = font.rasterise(mark.figure, TextStyle{8, c});
        const int penX = 11 - (figure.inkRight - figure.originX);
        const int top = mark.row - figure.inkHeight() / 2;
        drawText(canvas, figure, penX, top - (figure.inkTop - figure.originY),
                 unity ? c : shade(c, 0.12f));
    }
    return canvas;
}

Canvas drawFaderHandle() {
    Canvas canvas(kHandleWidth, kHandleHeight, kWellMetal);
    // Row 0 is left out so the cap's body, rows 1..29, centres on row 15.
    const Box cap{0, 1, float(kHandleWidth), float(kHandleHeight)};
    const float mid = kHandleCentreRow + 0.5f;
    fillRoundedBox(canvas, cap, 3, kShadow);
    const Box body = cap.inset(1);
    fillRoundedBox(canvas, body, 2, [&](float x, float y) {
        // Two sloped faces meeting at the centre line: the upper one catches the
        // light from above, the lower one is in shade; both round off at the sides.
        const Colour face =
            y < mid ? mix(rgb(196, 198, 204), rgb(112, 114, 122), (y - body.top) / (mid - body.top))
                    : mix(rgb(52, 54, 60), rgb(104, 106, 112), (y - mid) / (body.bottom - mid));
        const float side = (x - body.centreX()) / (body.width() / 2);
        return face * (1 - 0.28f * side * side);
    });
    // Grip ridges on both faces.
    for (const int row : {5, 8, 11, 19, 22, 25}) {
        fillRect(canvas, 3, row, kHandleWidth - 3, row + 1, kShadow, 0.28f);
        fillRect(canvas, 3, row + 1, kHandleWidth - 3, row + 2, kHighlight, 0.10f);
    }
    // The centre line that reads against the scale, in a dark groove.
    fillRect(canvas, 1, kHandleCentreRow - 1, kHandleWidth - 1, kHandleCentreRow, kShadow, 0.8f);
    fillRect(canvas, 1, kHandleCentreRow, kHandleWidth - 1, kHandleCentreRow + 1,
             rgb(246, 244, 236));
    fillRect(canvas, 1, kHandleCentreRow + 1, kHandleWidth - 1, kHandleCentreRow + 2, kShadow,
             0.8f);
    cutHandle(canvas, [&](float x, float y) { return roundedBoxDistance(x, y, cap, 3); });
    return canvas;
}

} // namespace tbx::artwork
