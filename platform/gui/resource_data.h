// The plug-in's built-in resources: the editor's bitmaps by their resource ids and
// the font its texts are drawn with. They are part of the library itself (on Windows
// the bitmaps as the module's resources), so the editor reads no file at run time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tbx {

struct ResourceData {
    const unsigned char* bytes = nullptr;
    size_t size = 0;

    bool isEmpty() const { return bytes == nullptr || size == 0; }
};

// any thread; a BMP file's bytes, or on Windows the resource's packed DIB (the file
// less its 14-byte header, as the resource compiler stores it; decodeBmp reads both);
// empty for an id the library has no bitmap of
ResourceData bitmapResource(int32_t id);
// any thread; the TrueType file the toolkit's fonts are drawn from
ResourceData fontResource();

} // namespace tbx
