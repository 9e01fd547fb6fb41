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
    if (bytes == nullptr || size < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const uint32_t dataOffset = le32(bytes + 10);
    const uint32_t headerSize = le32(bytes + 14);
    if (headerSize < 40 || 14 + static_cast<uint64_t>(headerSize) > size) return false;
    const int32_t width = static_cast<int32_t>(le32(bytes + 18));
    const int32_t rawHeight = static_cast<int32_t>(le32(bytes + 22));
    const uint32_t planes = le16(bytes + 26);
    const uint32_t bits = le16(bytes + 28);
    const uint32_t compression = le32(bytes + 30);
    uint32_t colours = le32(bytes + 46);
    if (planes != 1 || compression != 0 || width <= 0 || width > 8192 || rawHeight == 0 ||
        rawHeight < -8192 || rawHeight > 8192)
        return false;
    if (bits != 8 && bits != 24 && bits != 32) return false;
    const bool bottomUp = rawHeight > 0;
    const int32_t height = bottomUp ? rawHeight : -rawHeight;

    uint32_t palette[256] = {};
    if (bits == 8) {
        if (colours == 0) colours = 256;
        if (colours > 256) return false;
        const uint64_t paletteAt = 14 + static_cast<uint64_t>(headerSize);
        if (paletteAt + 4ull * colours > size) return false;
        for (uint32_t i = 0; i < colours; ++i) {
            const unsigned char* c = bytes + paletteAt + 4 * i; // blue, green, red, unused
            palette[i] = rgb(c[2], c[1], c[0]);
        }
    }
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
