// The load button (bitmap 263, 24 x 48): a closed folder on the button at rest above,
// an open folder on the pressed button below.
#pragma once

#include "resources/artwork/canvas.h"

namespace tbx::artwork {

Canvas drawLoadButton();

} // namespace tbx::artwork
