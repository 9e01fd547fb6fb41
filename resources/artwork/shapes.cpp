/*
 * Supplies signed distances, negative inside a shape, which paintShape turns into edge coverage.
 * Rectangles and glows skip that step and blend whole pixels directly.
 */
#include "resources/artwork/shapes.h"

namespace tbx::artwork {

float roundedBoxDistance(float x, float y, const Box& box, float radius) {
    // Measures from the centre of the nearest corner's arc. For a 10 by 10 box with radius 2, the
    // corner point gives q = (2, 2), so 2.83 - 2 = 0.83 outside. Along a straight side just one of
    // the two is positive and the result is the plain distance to that side.
    const float qx = std::fabs(x - box.centreX()) - (box.width() / 2 - radius);
    const float qy = std::fabs(y - box.centreY()) - (box.height() / 2 - radius);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float circleDistance(float x, float y, float cx, float cy, float radius) {
    const float dx = x - cx, dy = y - cy;
    return std::sqrt(dx * dx + dy * dy) - radius;
}

void strokeRoundedBox(Canvas& canvas, const Box& box, float radius, float width, Colour colour,
                      float alpha) {
    paintShape(
        canvas, box,
        [&](float x, float y) {
            // With width 1, d = -0.5 gives -0.5, fully covered, while d = -2 gives 1, left
            // unpainted.
            const float d = roundedBoxDistance(x, y, box, radius);
            return std::max(d, -d - width); // inside the outline, outside the inner edge
        },
        [&](float, float) { return colour; }, alpha);
}

void fillRect(Canvas& canvas, int left, int top, int right, int bottom, Colour colour,
              float alpha) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            canvas.blend(x, y, colour, alpha);
}

void glow(Canvas& canvas, float cx, float cy, float radius, Colour colour, float alpha) {
    const int x0 = static_cast<int>(std::floor(cx - radius));
    const int y0 = static_cast<int>(std::floor(cy - radius));
    const int x1 = static_cast<int>(std::ceil(cx + radius));
    const int y1 = static_cast<int>(std::ceil(cy + radius));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Radius 0 makes this the plain distance to the centre, scaled to 1 at the rim. The
            // squared falloff leaves a quarter of alpha halfway out.
            const float d = circleDistance(x + 0.5f, y + 0.5f, cx, cy, 0) / radius;
            if (d < 1) canvas.blend(x, y, colour, alpha * (1 - d) * (1 - d));
        }
}

} // namespace tbx::artwork
