// The files the editor's bitmaps are kept in: uncompressed Windows BMP, 8 bits a
// pixel with a palette, rows bottom up, as a Windows resource compiler takes them.
#pragma once

#include "resources/artwork/quantise.h"

#include <cstdint>
#include <vector>

namespace tbx::artwork {

std::vector<uint8_t> encodeBmp(const IndexedImage& image);

} // namespace tbx::artwork
