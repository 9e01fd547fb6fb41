// The glass select lamps: bitmap 256 for the channels and 259 for the mute group and
// output buttons, each a dark image above a lit one.
#pragma once

#include "resources/artwork/canvas.h"

namespace tbx::artwork {

// One lamp image of the given size, dark or lit.
Canvas drawLamp(int width, int height, bool lit);
// The two images stacked, dark above.
Canvas drawLampPair(int width, int height);

} // namespace tbx::artwork
