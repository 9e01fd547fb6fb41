// Antialiased shapes from signed distances: a pixel is covered by the part of the
// shape within half a pixel of its centre, which gives smooth edges at any size
// without supersampling. Coordinates are continuous: pixel (x, y) spans x..x+1.
#pragma once

#include "resources/artwork/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace tbx::artwork {

struct Box {
    float left, top, right, bottom;

    float width() const { return right - left; }
    float height() const { return bottom - top; }
    float centreX() const { return (left + right) / 2; }
    float centreY() const { return (top + bottom) / 2; }
    Box inset(float by) const { return {left + by, top + by, right - by, bottom - by}; }
    Box moved(float dx, float dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
};

// Distance from a point to the edge of a box with rounded corners, negative inside.
float roundedBoxDistance(float x, float y, const Box& box, float radius);
float circleDistance(float x, float y, float cx, float cy, float radius);

struct Point {
    float x, y;
};
// Distance to the edge of a convex polygon whose corners run clockwise on screen.
template <size_t N> float polygonDistance(float x, float y, const std::array<Point, N>& corners) {
    float outside = -1e9f;
    for (size_t i = 0; i < N; ++i) {
        const Point a = corners[i], b = corners[(i + 1) % N];
        const float ex = b.x - a.x, ey = b.y - a.y;
        const float length = std::sqrt(ex * ex + ey * ey);
        // Signed distance to the edge's line, positive on the outer side.
        outside = std::max(outside, ((x - a.x) * ey - (y - a.y) * ex) / length);
    }
    return outside;
}

inline float coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// Paints every pixel of the area touched by a shape: distance(x, y) places the edge,
// paint(x, y) gives the colour at a pixel centre.
template <class Distance, class Paint>
void paintShape(Canvas& canvas, const Box& area, Distance distance, Paint paint,
                float opacity = 1) {
    const int x0 = std::max(0, static_cast<int>(std::floor(area.left)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(area.top)) - 1);
    const int x1 = std::min(canvas.width(), static_cast<int>(std::ceil(area.right)) + 1);
    const int y1 = std::min(canvas.height(), static_cast<int>(std::ceil(area.bottom)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float cx = x + 0.5f, cy = y + 0.5f;
            const float a = coverage(distance(cx, cy));
            if (a > 0) canvas.blend(x, y, paint(cx, cy), a * opacity);
        }
}

template <class Paint>
void fillRoundedBox(Canvas& canvas, const Box& box, float radius, Paint paint, float opacity = 1) {
    paintShape(
        canvas, box, [&](float x, float y) { return roundedBoxDistance(x, y, box, radius); }, paint,
        opacity);
}

inline void fillRoundedBox(Canvas& canvas, const Box& box, float radius, Colour colour,
                           float opacity = 1) {
    fillRoundedBox(
        canvas, box, radius, [&](float, float) { return colour; }, opacity);
}

// A ring along the inside of a rounded box's edge, `width` pixels wide.
void strokeRoundedBox(Canvas& canvas, const Box& box, float radius, float width, Colour colour,
                      float alpha = 1);

template <class Paint>
void fillCircle(Canvas& canvas, float cx, float cy, float radius, Paint paint) {
    const Box area{cx - radius, cy - radius, cx + radius, cy + radius};
    paintShape(
        canvas, area, [&](float x, float y) { return circleDistance(x, y, cx, cy, radius); },
        paint);
}

inline void fillCircle(Canvas& canvas, float cx, float cy, float radius, Colour colour) {
    fillCircle(canvas, cx, cy, radius, [&](float, float) { return colour; });
}

// Whole-pixel rectangles, right and bottom exclusive.
void fillRect(Canvas& canvas, int left, int top, int right, int bottom, Colour colour,
              float alpha = 1);

// A soft light or shadow: opacity falls from `alpha` at the centre to 0 at `radius`.
void glow(Canvas& canvas, float cx, float cy, float radius, Colour colour, float alpha);

// Smooth 0..1 step between two edges.
inline float smoothstep(float edge0, float edge1, float v) {
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

} // namespace tbx::artwork
