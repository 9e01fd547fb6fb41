/*
 * Implements pixel blending, pasting and the conversion to bytes. Colours are limited to 0..1 only
 * in that conversion, so shading may overshoot while layers are composed.
 */
#include "resources/artwork/canvas.h"

#include <algorithm>
#include <cmath>

namespace tbx::artwork {
namespace {

// Clamping first keeps an overshoot from wrapping in the cast: 1.2 becomes 255, while 0.5 gives
// 127.5 and rounds to 128.
uint8_t channel(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

Rgb8 toRgb8(Colour c) { return {channel(c.r), channel(c.g), channel(c.b)}; }

Canvas::Canvas(int width, int height, Colour fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

void Canvas::blend(int x, int y, Colour c, float alpha) {
    if (!contains(x, y) || alpha <= 0) return;
    Colour& p = at(x, y);
    p = mix(p, c, std::min(alpha, 1.0f));
}

// Overwrites without mixing; parts beyond the canvas are cropped.
void Canvas::paste(const Canvas& picture, int x, int y) {
    for (int py = 0; py < picture.height(); ++py)
        for (int px = 0; px < picture.width(); ++px)
            if (contains(x + px, y + py)) at(x + px, y + py) = picture.at(px, py);
}

std::vector<Rgb8> Canvas::toRgb8() const {
    std::vector<Rgb8> out;
    out.reserve(pixels_.size());
    for (const Colour& c : pixels_)
        out.push_back(artwork::toRgb8(c));
    return out;
}

} // namespace tbx::artwork
