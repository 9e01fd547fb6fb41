#include "resources/artwork/pan.h"

#include "resources/artwork/handle_cut.h"
#include "resources/artwork/hardware.h"
#include "resources/artwork/metal.h"
#include "resources/artwork/shapes.h"
#include "resources/artwork/style.h"
#include "resources/editor_layout.h"

namespace tbx::artwork {

using namespace layout;
namespace {

constexpr int kTrackWidth = 50, kTrackHeight = 22;
constexpr int kHandleWidth = 12, kHandleHeight = 22;
// The handle's centre column; its left edge runs from track x 1 to 37.
constexpr int kHandleCentre = kPanCentreColumn - 19;

} // namespace

Canvas drawPanTrack() {
    Canvas canvas(kTrackWidth, kTrackHeight);
    brushMetal(canvas, MetalFinish{kWellMetal, 0.015f, 0.01f, 0.0f, 0x9A2});
    drawRecess(canvas, {0, 0, float(kTrackWidth), float(kTrackHeight)}, 3, kWellMetal, 1.6f);
    const Box slot{4, 9, float(kTrackWidth - 4), 13};
    fillRoundedBox(canvas, slot.inset(-1), 2, rgb(70, 72, 78), 0.5f);
    fillRoundedBox(canvas, slot, 1.5f, rgb(4, 4, 5));
    // Centre mark, top and bottom, where the handle leaves them in sight; and the
    // two ends of the travel.
    fillRect(canvas, kPanCentreColumn, 1, kPanCentreColumn + 1, 5, kLabelRed);
    fillRect(canvas, kPanCentreColumn, kTrackHeight - 5, kPanCentreColumn + 1, kTrackHeight - 1,
             kLabelRed);
    for (int x : {1 + kHandleCentre, 37 + kHandleCentre}) {
        fillRect(canvas, x, 3, x + 1, 6, kPrintGrey);
        fillRect(canvas, x, kTrackHeight - 6, x + 1, kTrackHeight - 3, kPrintGrey);
    }
    return canvas;
}

Canvas drawPanHandle() {
    Canvas canvas(kHandleWidth, kHandleHeight, kWellMetal);
    // Column 0 is left out so the body, columns 1..11, centres on column 6; the rows
    // at the ends let the track's marks show above and below.
    const Box cap{1, 3, float(kHandleWidth), float(kHandleHeight - 3)};
    fillRoundedBox(canvas, cap, 2.5f, [&](float x, float y) {
        const float t = (y - cap.top) / cap.height();
        const float side = std::fabs(x - (kHandleCentre + 0.5f)) / 6;
        return mix(rgb(150, 152, 158), rgb(58, 60, 66), t) * (1 - 0.25f * side);
    });
    fillRect(canvas, kHandleCentre - 1, 4, kHandleCentre, kHandleHeight - 4, kShadow, 0.5f);
    fillRect(canvas, kHandleCentre, 4, kHandleCentre + 1, kHandleHeight - 4, rgb(246, 244, 236));
    fillRect(canvas, kHandleCentre + 1, 4, kHandleCentre + 2, kHandleHeight - 4, kShadow, 0.5f);
    cutHandle(canvas, [&](float x, float y) { return roundedBoxDistance(x, y, cap, 2.5f); });
    return canvas;
}

} // namespace tbx::artwork
