#include "platform/gui/bitmap.h"

#include "platform/gui/resource_data.h"

#include <cstring>
#include <utility>

namespace tbx {
namespace {

uint32_t le16(const unsigned char* p) { return p[0] | (p[1] << 8); }
uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

CBitmap::CBitmap(int32_t resourceId) {
    const ResourceData data = bitmapResource(resourceId);
    if (!data.isEmpty() && !decodeBmp(data.bytes, data.size, pixels_)) pixels_ = PixelBuffer();
}

CBitmap::CBitmap(PixelBuffer pixels) : pixels_(std::move(pixels)) {}

void CBitmap::forget() {
    if (--references_ == 0) delete this;
}

bool decodeBmp(const unsigned char* bytes, size_t size, PixelBuffer& out) {
    if (bytes == nullptr) return false;
    // A file starts with "BM" and a 14-byte header telling where its pixels are; a
    // packed DIB (a Windows bitmap resource) starts with the info header, and its
    // pixels follow that and the palette at once. No info header's size reads "BM".
    const bool file = size >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
    const size_t headerAt = file ? 14 : 0;
    if (size < headerAt + 40) return false;
    const unsigned char* header = bytes + headerAt;
    const uint32_t headerSize = le32(header);
    if (headerSize < 40 || headerAt + static_cast<uint64_t>(headerSize) > size) return false;
    const int32_t width = static_cast<int32_t>(le32(header + 4));
    const int32_t rawHeight = static_cast<int32_t>(le32(header + 8));
    const uint32_t planes = le16(header + 12);
    const uint32_t bits = le16(header + 14);
    const uint32_t compression = le32(header + 16);
    const uint32_t coloursUsed = le32(header + 32);
    if (planes != 1 || compression != 0 || width <= 0 || width > 8192 || rawHeight == 0 ||
        rawHeight < -8192 || rawHeight > 8192)
        return false;
    if (bits != 8 && bits != 24 && bits != 32) return false;
    const bool bottomUp = rawHeight > 0;
    const int32_t height = bottomUp ? rawHeight : -rawHeight;

    const uint64_t paletteAt = headerAt + static_cast<uint64_t>(headerSize);
    // A palette of 0 colours is a full one at 8 bits and none at 24 or 32, where one
    // may still stand (as a hint for displays of fewer colours) and is skipped.
    const uint64_t colours = coloursUsed != 0 ? coloursUsed : bits == 8 ? 256 : 0;
    uint32_t palette[256] = {};
    if (bits == 8) {
        if (colours > 256) return false;
        if (paletteAt + 4 * colours > size) return false;
        for (uint32_t i = 0; i < colours; ++i) {
            const unsigned char* c = bytes + paletteAt + 4 * i; // blue, green, red, unused
            palette[i] = rgb(c[2], c[1], c[0]);
        }
    }
    const uint64_t dataOffset = file ? le32(bytes + 10) : paletteAt + 4 * colours;
    const uint64_t stride = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
    if (dataOffset > size || stride * height > size - dataOffset) return false;

    PixelBuffer pixels(width, height);
    for (int32_t y = 0; y < height; ++y) {
        const unsigned char* src = bytes + dataOffset + stride * (bottomUp ? height - 1 - y : y);
        uint32_t* dst = pixels.row(y);
        for (int32_t x = 0; x < width; ++x) {
            if (bits == 8) {
                dst[x] = palette[src[x]];
            } else {
                const unsigned char* c = src + x * (bits / 8);
                dst[x] = rgb(c[2], c[1], c[0]);
            }
        }
    }
    out = std::move(pixels);
    return true;
}

} // namespace tbx
