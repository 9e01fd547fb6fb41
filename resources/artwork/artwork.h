// The editor's twelve bitmaps, drawn from code: each composed in full colour, reduced
// to its own palette of at most 256 colours and written as an 8-bit BMP file.
#pragma once

#include "resources/artwork/quantise.h"
#include "resources/artwork/text.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tbx::artwork {

struct Bitmap {
    int id;           // the resource id the editor loads it by
    std::string file; // its file name in resources/bitmaps/
    IndexedImage image;
};

// All twelve, in the order of the resource script.
std::vector<Bitmap> drawBitmaps(const Font& font);

// Draws every bitmap and writes it into the folder; false with a message when the
// font cannot be read or a file cannot be written.
bool writeBitmaps(const std::string& fontPath, const std::filesystem::path& folder,
                  std::string& error);

} // namespace tbx::artwork
