// Brushed metal: long horizontal streaks over fine grain, the look of a machined
// front panel.
#pragma once

#include "resources/artwork/canvas.h"

#include <cstdint>

namespace tbx::artwork {

struct MetalFinish {
    Colour base;          // the panel's mean colour
    float streaks = 0.03; // strength of the brushing lines
    float grain = 0.01;   // strength of the per-pixel grain
    float sheen = 0.03;   // a broad soft light band across the panel
    uint64_t seed = 1;
};

// Fills the canvas with the finish.
void brushMetal(Canvas& canvas, const MetalFinish& finish);

} // namespace tbx::artwork
