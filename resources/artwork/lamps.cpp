/*
 * Builds a lamp from the outside in: a metal rim, a dark seat, a shaded lens, then a shadow line
 * and a reflection blended over the glass. Both states share one geometry and differ just in the
 * lens colours and two opacities, so the stacked images of a pair line up exactly.
 */
#include "resources/artwork/lamps.h"

#include "resources/artwork/shapes.h"
#include "resources/artwork/style.h"

namespace tbx::artwork {

Canvas drawLamp(int width, int height, bool lit) {
    Canvas canvas(width, height, kShadow);
    const Box all{0, 0, float(width), float(height)};
    // The bezel: a dark rim turned from metal, lit along its top.
    fillRoundedBox(canvas, all, 3, [&](float, float y) {
        return mix(rgb(92, 94, 100), rgb(26, 26, 29), y / height);
    });
    const Box lens = all.inset(1.5f);
    fillRoundedBox(canvas, lens.inset(-0.5f), 2.5f, kShadow);
    const float cx = lens.centreX(), cy = lens.centreY();
    const float rx = lens.width() / 2, ry = lens.height() / 2;
    fillRoundedBox(canvas, lens, 2, [&](float x, float y) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        // Distance from the lens centre, scaled so its shape follows the lens. The middle of a
        // side gives 1 / 1.3 = 0.77; a corner gives 1.41 / 1.3 = 1.09, clamped to 1, so the full
        // edge colour appears near the corners alone.
        const float d = std::clamp(std::sqrt(dx * dx + dy * dy) / 1.3f, 0.0f, 1.0f);
        return lit ? mix(kLampOnCentre, kLampOnEdge, smoothstep(0.0f, 1.0f, d))
                   : mix(kLampOffCentre, kLampOffEdge, d);
    });
    // The glass: a shadow under the rim and a soft reflection of the room's light.
    for (int x = 0; x < width; ++x) {
        const int top = static_cast<int>(lens.top);
        canvas.blend(x, top, kShadow, lit ? 0.25f : 0.45f);
    }
    const Box shine{lens.left + 2, lens.top + 1, lens.right - 2, lens.top + lens.height() * 0.45f};
    fillRoundedBox(
        canvas, shine, shine.height() / 2, [](float, float) { return kHighlight; },
        lit ? 0.38f : 0.16f);
    return canvas;
}

Canvas drawLampPair(int width, int height) {
    Canvas canvas(width, 2 * height);
    canvas.paste(drawLamp(width, height, false), 0, 0);
    canvas.paste(drawLamp(width, height, true), 0, height);
    return canvas;
}

} // namespace tbx::artwork
