#include "resources/artwork/panel_print.h"

#include "resources/artwork/fader_scale.h"
#include "resources/artwork/hardware.h"
#include "resources/artwork/style.h"
#include "resources/editor_layout.h"

#include <string>

namespace tbx::artwork {

using namespace layout;

void drawStripLabels(Canvas& canvas, const Font& font) {
    for (const Label& label : kStripLabels)
        drawTextInSpan(canvas, font, label.text, TextStyle{kLabelSize, kLabelRed, 0.25f},
                       label.span);
}

// Ticks on the panel left of the fader, level with the marks of its track, so the
// scale reads even where the handle covers the track's own.
void drawFaderScale(Canvas& canvas) {
    for (const FaderMark& mark : faderMarks()) {
        const int y = kFader.top + mark.row;
        fillRect(canvas, kFader.left - 5, y, kFader.left - 1, y + 1, kPrintGrey, 0.9f);
    }
}

void drawLogoPlate(Canvas& canvas, const Font& font) {
    const Box plate{float(kLogoPlate.x0), float(kLogoPlate.y0), float(kLogoPlate.x1 + 1),
                    float(kLogoPlate.y1 + 1)};
    drawRaisedPlate(canvas, plate, 3, rgb(30, 30, 33), rgb(16, 16, 18));
    drawTextInSpan(canvas, font, "Tamborix", TextStyle{11, rgb(226, 228, 232), 0.3f, 0.2f},
                   {kLogoPlate.x0 + 3, kLogoPlate.y0 + 3, kLogoPlate.x1 - 3, kLogoPlate.y1 - 6});
    // The red rule of the about picture's title, in small.
    const int centre = (kLogoPlate.x0 + kLogoPlate.x1 + 1) / 2;
    fillRect(canvas, centre - 14, kLogoPlate.y1 - 4, centre + 14, kLogoPlate.y1 - 3, kLabelRed);
}

} // namespace tbx::artwork
