// Pieces of the panel's hardware drawn on any bitmap: screw heads, recessed bays,
// engraved lines and plates.
#pragma once

#include "resources/artwork/canvas.h"
#include "resources/artwork/shapes.h"

namespace tbx::artwork {

// A cross-head screw sunk into the panel; (dx, dy) is the direction of one slot.
void drawScrew(Canvas& canvas, float cx, float cy, float radius, float dx, float dy);

// An area pressed into the panel: darker, shadowed along its upper and left edges
// and lit along its lower and right ones, as by light from above.
void drawRecess(Canvas& canvas, const Box& box, float radius, Colour floor, float depth);

// A groove cut into the panel: a dark line with a lit edge right of it.
void engraveVertical(Canvas& canvas, int x, int top, int bottom);

// A raised plate: lit upper edge, shadowed lower edge, a drop shadow on the panel.
void drawRaisedPlate(Canvas& canvas, const Box& box, float radius, Colour top, Colour bottom);

} // namespace tbx::artwork
