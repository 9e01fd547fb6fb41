// What is printed on the panel's strip side: the red labels of the controls, the
// fader's scale and the logo plate the about picture opens from.
#pragma once

#include "resources/artwork/canvas.h"
#include "resources/artwork/text.h"

namespace tbx::artwork {

void drawStripLabels(Canvas& canvas, const Font& font);
void drawFaderScale(Canvas& canvas);
void drawLogoPlate(Canvas& canvas, const Font& font);

} // namespace tbx::artwork
