// The colours the whole panel shares, so that every bitmap reads as one piece of gear.
#pragma once

#include "resources/artwork/canvas.h"

namespace tbx::artwork {

constexpr Colour kPanelMetal = rgb(52, 54, 58);   // dark anodised aluminium
constexpr Colour kWellMetal = rgb(36, 37, 40);    // the recessed bays
constexpr Colour kLabelRed = rgb(236, 62, 46);    // printed labels
constexpr Colour kPrintGrey = rgb(150, 152, 156); // channel numbers, scale figures
constexpr Colour kShadow = rgb(8, 8, 10);
constexpr Colour kHighlight = rgb(235, 236, 238);
constexpr Colour kBezel = rgb(22, 22, 24); // the dark rims of lamps and fields

constexpr Colour kLampOffCentre = rgb(70, 36, 16);
constexpr Colour kLampOffEdge = rgb(30, 16, 10);
constexpr Colour kLampOnCentre = rgb(255, 214, 120);
constexpr Colour kLampOnEdge = rgb(240, 110, 10);

constexpr Colour kFieldGreen = rgb(200, 228, 176);
constexpr Colour kFieldGreenEdge = rgb(168, 204, 146);

constexpr float kLabelSize = 10.5f; // pixel size of the printed labels

} // namespace tbx::artwork
