// Slider handles are drawn with pure white where the track behind must show
// through; the toolkit leaves those pixels out.
#pragma once

#include "resources/artwork/canvas.h"

#include <functional>

namespace tbx::artwork {

constexpr Colour kTransparent = rgb(255, 255, 255);

// Turns every pixel whose centre lies outside the outline (distance > 0) pure white,
// and keeps the others off pure white so none of them vanishes.
void cutHandle(Canvas& handle, const std::function<float(float, float)>& distance);

} // namespace tbx::artwork
