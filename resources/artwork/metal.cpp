#include "resources/artwork/metal.h"

#include "resources/artwork/random.h"

#include <vector>

namespace tbx::artwork {
namespace {

// Running mean over `radius` samples each side, wrapping at the ends so that the
// streaks have no seam.
std::vector<float> blurRow(const std::vector<float>& row, int radius) {
    const int n = static_cast<int>(row.size());
    std::vector<float> out(row.size());
    float sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += row[(i + n) % n];
    for (int x = 0; x < n; ++x) {
        out[x] = sum / (2 * radius + 1);
        sum += row[(x + radius + 1) % n] - row[(x - radius + n) % n];
    }
    return out;
}

} // namespace

void brushMetal(Canvas& canvas, const MetalFinish& finish) {
    Random random(finish.seed);
    const int w = canvas.width(), h = canvas.height();
    std::vector<float> previous(w, 0);
    for (int y = 0; y < h; ++y) {
        std::vector<float> noise(w);
        for (float& v : noise)
            v = random.signedUnit();
        // Two passes of a long mean make soft streaks; some of the row above is kept
        // so neighbouring lines belong to the same stroke of the brush.
        std::vector<float> streak = blurRow(blurRow(noise, 9), 5);
        const float rowTone = random.signedUnit() * 0.35f;
        for (int x = 0; x < w; ++x) {
            streak[x] = streak[x] * 0.7f + previous[x] * 0.3f;
            const float v =
                (streak[x] * 4 + rowTone) * finish.streaks + random.signedUnit() * finish.grain;
            // The sheen: a wide diagonal band of light, as from a lamp above the desk.
            const float u = (static_cast<float>(x) / w) * 0.8f + (static_cast<float>(y) / h) * 0.2f;
            const float band = 1 - 4 * (u - 0.45f) * (u - 0.45f);
            canvas.at(x, y) = shade(finish.base, v + finish.sheen * band);
        }
        previous = streak;
    }
}

} // namespace tbx::artwork
