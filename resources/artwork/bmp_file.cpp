/*
 * Serialises a palette image into a complete BMP file in memory: file header, info header,
 * palette, then pixel rows. The sizes and the pixel offset are worked out first, because the
 * headers that carry them precede the data. put16 and put32 write the low byte first whatever the
 * machine's own byte order.
 */
#include "resources/artwork/bmp_file.h"

namespace tbx::artwork {
namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

constexpr uint32_t kFileHeader = 14;
constexpr uint32_t kInfoHeader = 40;       // BITMAPINFOHEADER
constexpr uint32_t kPixelsPerMetre = 2835; // 72 dots per inch

} // namespace

std::vector<uint8_t> encodeBmp(const IndexedImage& image) {
    const uint32_t colours = static_cast<uint32_t>(image.palette.size());
    // A width of 38 gives (38 + 3) & ~3 = 40, so two padding bytes; a width of 40 stays 40.
    const uint32_t stride = (static_cast<uint32_t>(image.width) + 3) & ~3u; // rows padded to 4
    const uint32_t pixelBytes = stride * static_cast<uint32_t>(image.height);
    // A palette entry takes four bytes: with 256 colours the pixels start at 14 + 40 + 1024 =
    // 1078.
    const uint32_t offset = kFileHeader + kInfoHeader + 4 * colours;

    std::vector<uint8_t> out;
    out.reserve(offset + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + pixelBytes);
    put32(out, 0); // reserved
    put32(out, offset);

    put32(out, kInfoHeader);
    put32(out, static_cast<uint32_t>(image.width));
    put32(out, static_cast<uint32_t>(image.height)); // positive: bottom-up rows
    put16(out, 1);                                   // planes
    put16(out, 8);                                   // bits per pixel
    put32(out, 0);                                   // no compression
    put32(out, pixelBytes);
    put32(out, kPixelsPerMetre);
    put32(out, kPixelsPerMetre);
    put32(out, colours);
    put32(out, 0); // all colours are important

    for (const Rgb8& c : image.palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    // The indices are held top row first, so y counts down to match the positive height in the
    // header.
    for (int y = image.height - 1; y >= 0; --y) {
        const uint8_t* row = image.indices.data() + static_cast<size_t>(y) * image.width;
        out.insert(out.end(), row, row + image.width);
        out.insert(out.end(), stride - static_cast<uint32_t>(image.width), 0);
    }
    return out;
}

} // namespace tbx::artwork
