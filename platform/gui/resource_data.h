// The resources the toolkit draws from: the bitmaps by their resource ids and the font
// its texts are set in. The toolkit holds none of them: the library above that does
// installs them as a source (for the plug-in, resources/editor_resources.h), so the
// editor reads no file at run time and this layer links nothing above it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tbx {

struct ResourceData {
    const unsigned char* bytes = nullptr;
    size_t size = 0;

    bool isEmpty() const { return bytes == nullptr || size == 0; }
};

struct ResourceSource {
    // any thread; a BMP file's bytes, or on Windows the resource's packed DIB (the file
    // less its 14-byte header, as the resource compiler stores it; decodeBmp reads
    // both); empty for an id the source has no bitmap of
    ResourceData (*bitmap)(int32_t id);
    // any thread; the TrueType file the toolkit's fonts are drawn from
    ResourceData (*font)();
};

// any thread, before the first bitmap or text it is to show is made (a font is read
// once); replaces the source installed before; its functions must stay callable for as
// long as the toolkit is loaded
void installResources(const ResourceSource& source);

// any thread; what the installed source answers, empty while none is
ResourceData bitmapResource(int32_t id);
ResourceData fontResource();

} // namespace tbx
