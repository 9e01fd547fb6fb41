// The pan slider: its track (bitmap 260, 50 x 22) and handle (bitmap 261, 12 x 22).
#pragma once

#include "resources/artwork/canvas.h"

namespace tbx::artwork {

Canvas drawPanTrack();
Canvas drawPanHandle();

} // namespace tbx::artwork
