#include "resources/artwork/fields.h"

#include "resources/artwork/shapes.h"
#include "resources/artwork/style.h"

namespace tbx::artwork {

Canvas drawField(int width, int height) {
    Canvas canvas(width, height, kShadow);
    const Box all{0, 0, float(width), float(height)};
    fillRoundedBox(canvas, all, 2, kBezel);
    const Box glass = all.inset(1);
    // A backlit window: a touch darker under the bezel's top edge, lightest low down.
    fillRoundedBox(canvas, glass, 1.5f, [&](float, float y) {
        const float t = (y - glass.top) / glass.height();
        return mix(kFieldGreenEdge, kFieldGreen, smoothstep(0.0f, 0.35f, t)) + grey(0.02f * t);
    });
    for (int x = 1; x < width - 1; ++x)
        canvas.blend(x, 1, kShadow, 0.18f);
    return canvas;
}

} // namespace tbx::artwork
