/*
 * Paints the panel's hardware by giving the shape functions a colour rule that is evaluated point
 * by point. Outline distances are positive outside a shape and negative inside, and the shading
 * depends on that sign. Sampling a distance at a shifted position tells which edge a point is
 * close to, which is how drawRecess separates its shadowed sides from its lit ones.
 */
#include "resources/artwork/hardware.h"

#include "resources/artwork/style.h"

namespace tbx::artwork {

void drawScrew(Canvas& canvas, float cx, float cy, float radius, float dx, float dy) {
    const float length = std::sqrt(dx * dx + dy * dy);
    // With a unit direction the slot distances below come out in pixels. A direction of (0, 0)
    // would divide by zero, so callers must pass a real one.
    dx /= length, dy /= length;
    // The countersink: a dark ring with a lit lower rim.
    fillCircle(canvas, cx + 0.4f, cy + 0.6f, radius + 1.2f, kHighlight * 0.5f + kPanelMetal * 0.3f);
    fillCircle(canvas, cx, cy, radius + 1.0f, kShadow);
    // The head: polished steel lit from the upper left.
    fillCircle(canvas, cx, cy, radius, [&](float x, float y) {
        // Both run from -1 to 1 across the head. At the upper left, lx = ly = -0.7 gives a light
        // of 1.11, clamped to 1; at the lower right, 0.7 gives -0.01, clamped to 0.
        const float lx = (x - cx) / radius, ly = (y - cy) / radius;
        const float light = std::clamp(0.55f - 0.35f * lx - 0.45f * ly, 0.0f, 1.0f);
        // The rim begins where the squared radius passes 0.7 and reaches 0.6 at the edge,
        // darkening the steel there by 21 percent.
        const float rim = std::clamp((lx * lx + ly * ly - 0.7f) * 2, 0.0f, 1.0f);
        return mix(rgb(70, 72, 78), rgb(205, 208, 214), light) * (1 - 0.35f * rim);
    });
    // The two slots of the cross, each a dark groove with a lit lower lip.
    const float half = radius * 0.72f, width = std::max(0.9f, radius * 0.22f);
    for (int slot = 0; slot < 2; ++slot) {
        // The second slot is the first turned by a right angle: (dx, dy) becomes (-dy, dx).
        const float ux = slot == 0 ? dx : -dy, uy = slot == 0 ? dy : dx;
        const Box area{cx - half, cy - half, cx + half, cy + half};
        auto groove = [&](float ox, float oy) {
            // ox and oy are captured by value because they are gone once groove returns; the
            // references stay valid for this pass of the loop.
            return [&, ox, oy](float x, float y) {
                const float px = x - cx - ox, py = y - cy - oy;
                const float along = std::fabs(px * ux + py * uy) - half;
                const float across = std::fabs(px * -uy + py * ux) - width / 2;
                // The larger of the two is negative only when the point lies within both the
                // slot's length and its width.
                return std::max(along, across);
            };
        };
        // The light copy goes first, shifted down and right, so the dark groove then leaves just a
        // sliver of it showing.
        paintShape(
            canvas, area, groove(0.5f, 0.6f), [](float, float) { return rgb(230, 232, 236); },
            0.45f);
        paintShape(canvas, area, groove(0, 0), [](float, float) { return rgb(24, 24, 28); });
    }
}

void drawRecess(Canvas& canvas, const Box& box, float radius, Colour floor, float depth) {
    fillRoundedBox(canvas, box, radius, [&](float x, float y) {
        // How close the light source's side is: the edge seen from one step up-left.
        const float lit = roundedBoxDistance(x - 0.7f * depth, y - depth, box, radius);
        // With a depth of 2 the shadow is full where the shifted sample meets the outline (lit =
        // 0) and gone once it lies 2.4 pixels inside.
        const float shadow = std::clamp(1.2f + lit / depth, 0.0f, 1.0f);
        const float glint = roundedBoxDistance(x + 0.7f, y + 1.0f, box, radius);
        const float edge = std::clamp(1 + glint, 0.0f, 1.0f);
        return mix(mix(floor, kShadow, shadow * 0.75f), kHighlight, edge * 0.14f);
    });
}

void engraveVertical(Canvas& canvas, int x, int top, int bottom) {
    // Both end rows are included, and a top below the bottom draws nothing.
    for (int y = top; y <= bottom; ++y) {
        canvas.blend(x, y, kShadow, 0.85f);
        canvas.blend(x + 1, y, kHighlight, 0.16f);
    }
}

void drawRaisedPlate(Canvas& canvas, const Box& box, float radius, Colour top, Colour bottom) {
    // Painted before the plate, which then covers all but the offset strip.
    fillRoundedBox(canvas, box.moved(0.8f, 1.2f), radius, kShadow, 0.6f);
    fillRoundedBox(canvas, box, radius, [&](float x, float y) {
        const float t = (y - box.top) / box.height();
        Colour c = mix(top, bottom, t);
        const float upper = roundedBoxDistance(x, y + 1.0f, box, radius);
        const float lower = roundedBoxDistance(x, y - 1.0f, box, radius);
        c = mix(c, kHighlight, std::clamp(1 + upper, 0.0f, 1.0f) * 0.35f);
        return mix(c, kShadow, std::clamp(1 + lower, 0.0f, 1.0f) * 0.4f);
    });
}

} // namespace tbx::artwork
