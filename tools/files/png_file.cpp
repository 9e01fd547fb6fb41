/*
 * Encodes an RGB picture with libpng into a byte vector, and can write that vector to a file.
 * libpng hands its output to appendBytes piece by piece, and its errors jump back into
 * encodeRgbPng, which cleans up and returns false. writeRgbPng opens the path only once encoding
 * has worked, so a failed encoding leaves an existing file alone.
 */
#include "tools/files/png_file.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <png.h>

namespace tbx::files {
namespace {

// libpng calls back with each piece it has encoded. No exception may cross its C code, and
// its error jumps out only once the handler has ended.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bool full = false;
    try {
        bytes->insert(bytes->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        full = true;
    }
    if (full) png_error(png, "out of memory");
}

// Must be given: with a null flush function libpng uses its own, which takes the io pointer for a
// FILE*.
void flushNothing(png_structp) {}

} // namespace

bool encodeRgbPng(int width, int height, const uint8_t* rgb, std::vector<uint8_t>* png,
                  std::string* error) {
    png->clear();
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    if (writer == nullptr || info == nullptr) {
        // A null writer is accepted here, so one call serves both failures.
        png_destroy_write_struct(&writer, nullptr);
        *error = "out of memory";
        return false;
    }
    // libpng reports its failures by jumping back here.
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        // Drops the pieces encoded before the error.
        png->clear();
        *error = "out of memory";
        return false;
    }
    png_set_write_fn(writer, png, appendBytes, flushNothing);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer, info);
    // The cast makes the whole product size_t, so a large picture does not overflow int; with
    // width 100, row 2 starts at byte 600.
    for (int y = 0; y < height; ++y)
        png_write_row(writer, rgb + static_cast<std::size_t>(y) * width * 3);
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return true;
}

bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string* error) {
    std::vector<uint8_t> png;
    if (!encodeRgbPng(width, height, rgb, &png, error)) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        *error = std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    if (!written) *error = std::strerror(errno);
    // fclose writes out what is still buffered, so a full disk may show only here; an earlier
    // error keeps its message.
    if (std::fclose(file) != 0 && written) {
        *error = std::strerror(errno);
        written = false;
    }
    return written;
}

} // namespace tbx::files
