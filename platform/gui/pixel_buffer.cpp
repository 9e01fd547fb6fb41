/*
 * Allocates the picture and fills areas of it, clipped to its bounds.
 */
#include "platform/gui/pixel_buffer.h"

#include <algorithm>

namespace tbx {

// A negative side counts as 0. The product is taken in size_t, not in int32_t.
PixelBuffer::PixelBuffer(int32_t width, int32_t height, uint32_t fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_, fill) {}

void PixelBuffer::fill(const CRect& area, uint32_t colour) {
    const CRect r = area.intersection(bounds());
    for (int32_t y = r.top; y < r.bottom; ++y)
        std::fill(row(y) + r.left, row(y) + r.right, colour);
}

} // namespace tbx
