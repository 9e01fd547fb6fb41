// Reduces a composed picture to at most 256 colours for an 8-bit palette file:
// median cut picks the palette, a few rounds of k-means settle it on the picture's
// colours, and each pixel takes its nearest entry. A picture of few colours keeps
// them all exactly. The metal's grain hides any banding, so there is no dither.
#pragma once

#include "resources/artwork/canvas.h"

#include <cstdint>
#include <vector>

namespace tbx::artwork {

struct IndexedImage {
    int width = 0, height = 0;
    std::vector<Rgb8> palette;
    std::vector<uint8_t> indices; // width * height, rows top down
};

struct QuantiseOptions {
    int maxColours = 256;
    // Colours kept exactly and used by exactly the pixels of that colour, never as
    // the nearest match of another: the transparent white of slider handles.
    std::vector<Rgb8> exact;
};

IndexedImage quantise(const std::vector<Rgb8>& pixels, int width, int height,
                      const QuantiseOptions& options);

} // namespace tbx::artwork
