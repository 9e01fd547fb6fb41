// The light green display fields the texts are drawn on: bitmap 257 (50 x 16) for the
// name fields and the pan and note displays, 258 (40 x 16) for the volume display.
#pragma once

#include "resources/artwork/canvas.h"

namespace tbx::artwork {

Canvas drawField(int width, int height);

} // namespace tbx::artwork
