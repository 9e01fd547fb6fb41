/*
 * Applies the toolkit's white-means-transparent rule to a finished handle. It has to run after all
 * other drawing, since later layers could bring white back.
 */
#include "resources/artwork/handle_cut.h"

#include <algorithm>

namespace tbx::artwork {

void cutHandle(Canvas& handle, const std::function<float(float, float)>& distance) {
    // Only bright channels change: 255 becomes 248, while 246 stays as it is.
    constexpr float kBrightest = 248 / 255.0f;
    for (int y = 0; y < handle.height(); ++y)
        for (int x = 0; x < handle.width(); ++x) {
            Colour& c = handle.at(x, y);
            if (distance(x + 0.5f, y + 0.5f) > 0) {
                c = kTransparent;
            } else {
                c = {std::min(c.r, kBrightest), std::min(c.g, kBrightest),
                     std::min(c.b, kBrightest)};
            }
        }
}

} // namespace tbx::artwork
