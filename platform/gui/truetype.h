// The TrueType rasteriser's interface, for the toolkit's fonts and the artwork's
// labels alike; its code is compiled once, in truetype.cpp (library tbx::truetype).
#pragma once

#include <stb/stb_truetype.h>
