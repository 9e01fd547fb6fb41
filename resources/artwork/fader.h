// The volume fader: its track with the scale marks (bitmap 129, 40 x 152) and its
// handle (bitmap 130, 38 x 30).
#pragma once

#include "resources/artwork/canvas.h"
#include "resources/artwork/text.h"

namespace tbx::artwork {

Canvas drawFaderTrack(const Font& font);
Canvas drawFaderHandle();

} // namespace tbx::artwork
