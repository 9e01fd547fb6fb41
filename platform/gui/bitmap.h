// A picture the controls draw: one of the library's bitmap resources, decoded once
// and shared by reference count. A bitmap that holds several images of a control's
// states stacks them from top to bottom.
#pragma once

#include "platform/gui/pixel_buffer.h"

#include <cstdint>

namespace tbx {

class CBitmap {
  public:
    // GUI thread; a resource that is missing or cannot be read gives a 0 x 0 bitmap
    explicit CBitmap(int32_t resourceId);
    // From pixels made in code (tests, tools).
    explicit CBitmap(PixelBuffer pixels);

    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    int32_t getWidth() const { return pixels_.width(); }
    int32_t getHeight() const { return pixels_.height(); }
    bool isLoaded() const { return !pixels_.isEmpty(); }
    const PixelBuffer& pixels() const { return pixels_; }

    // Reference count: one at construction; forget deletes the bitmap at zero.
    void remember() { ++references_; }
    void forget();
    int32_t references() const { return references_; }

  private:
    ~CBitmap() = default;

    PixelBuffer pixels_;
    int32_t references_ = 1;
};

// Decodes an uncompressed BMP file of 8 bits a pixel (palette) or 24 or 32 bits, or the
// same without its file header (a packed DIB, as a Windows bitmap resource holds it);
// false for anything else or bytes that do not hold what their header says.
bool decodeBmp(const unsigned char* bytes, size_t size, PixelBuffer& out);

} // namespace tbx
