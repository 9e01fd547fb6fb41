// The about picture (bitmap 264, 326 x 246), shown over the panel from the logo plate.
#pragma once

#include "resources/artwork/canvas.h"
#include "resources/artwork/text.h"

namespace tbx::artwork {

Canvas drawSplash(const Font& font);

} // namespace tbx::artwork
