// Reads the committed bitmap files as a resource loader would, strictly: only the
// uncompressed 8-bit palette form with the 40-byte header and bottom-up rows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tbx::testing {

// Turns a bitmap file's bytes into RGB pixels, or into the name of the first rule the file breaks.
// committedBitmap chains fileBytes and readBmp, and readBmp checks the header fields before it
// decodes a pixel. Callers test problem first: a failed picture has no pixels, and at() does not
// check its bounds.
struct Pixel {
    int r = 0, g = 0, b = 0;

    bool operator==(const Pixel&) const = default;
    // The weights add up to 1000, so white gives 255 and pure red 76.
    int luma() const { return (299 * r + 587 * g + 114 * b) / 1000; }
    bool isPureWhite() const { return r == 255 && g == 255 && b == 255; }
    // The printed red of the labels, not the orange of a lamp or a grey.
    bool isRed() const { return r > 120 && r > 2 * g && r > 2 * b; }
};

struct BmpPicture {
    std::string problem; // empty when the file is of the expected form
    int width = 0, height = 0, colours = 0;
    std::vector<Pixel> pixels; // rows top down

    Pixel at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A file that cannot be opened yields no bytes and no error; readBmp then reports it as not a BMP
// file.
inline std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline BmpPicture failed(const char* problem) {
    BmpPicture picture;
    picture.problem = problem;
    return picture;
}

inline BmpPicture readBmp(const std::vector<uint8_t>& b) {
    BmpPicture picture;
    auto u16 = [&](size_t at) { return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    // 54 is 14 bytes of file header and 40 of info header; the size is tested first because u16
    // and u32 index unchecked.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return failed("not a BMP file");
    if (u32(2) != b.size()) return failed("file size field differs from the file");
    if (u32(14) != 40) return failed("info header is not 40 bytes");
    // Read as signed, since a negative height marks rows stored top down.
    const auto height = static_cast<int32_t>(u32(22));
    if (height <= 0) return failed("rows are not bottom-up");
    if (u16(26) != 1 || u16(28) != 8) return failed("not 8 bits per pixel");
    if (u32(30) != 0) return failed("compressed");
    picture.width = static_cast<int>(u32(18));
    picture.height = height;
    picture.colours = static_cast<int>(u32(46));
    if (picture.colours < 1 || picture.colours > 256) return failed("palette size out of range");
    // Stored rows are padded to a multiple of four bytes: a width of 50 takes 52.
    const size_t stride = (static_cast<size_t>(picture.width) + 3) & ~size_t{3};
    if (u32(10) != 54 + 4u * picture.colours) return failed("pixels do not follow the palette");
    if (b.size() != u32(10) + stride * picture.height)
        return failed("pixel data of the wrong size");
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Row 0 of the picture is the last one stored, hence the flip of y.
            const uint8_t index = b[u32(10) + stride * (picture.height - 1 - y) + x];
            if (index >= picture.colours) return failed("pixel outside the palette");
            // Palette entries take four bytes each: blue, green, red and a spare one.
            const size_t entry = 54 + 4 * size_t{index};
            picture.pixels.push_back({b[entry + 2], b[entry + 1], b[entry]});
        }
    return picture;
}

inline BmpPicture committedBitmap(const std::string& file) {
    return readBmp(fileBytes(std::filesystem::path(TBX_BITMAP_DIR) / file));
}

} // namespace tbx::testing
