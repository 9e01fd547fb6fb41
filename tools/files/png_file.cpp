/*
 * Writes 8-bit RGB pixels straight to the named path through libpng, without a partial file, so an
 * older file there is emptied as soon as the open succeeds. Each way out after that open frees the
 * libpng structs and closes the file once.
 */
#include "tools/files/png_file.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>

namespace tbx::files {

bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        *error = std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        *error = "out of memory";
        return false;
    }
    // libpng reports its failures by jumping back here.
    if (setjmp(png_jmpbuf(png))) {
        // png, info and file were set before setjmp and don't change afterwards, so their values
        // still hold after the jump. The jump point must be set before the first libpng call below
        // that can fail.
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        *error = "the PNG could not be written";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgb + static_cast<std::size_t>(y) * width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may be written only at this close, so a full disk can show up here after
    // libpng has reported no error.
    if (std::fclose(file) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace tbx::files
