// The window's picture: 32-bit pixels 0x00RRGGBB, rows top down, owned by the
// toolkit and copied to the screen by the window backend.
#pragma once

#include "platform/gui/geometry.h"

#include <cstdint>
#include <vector>

namespace tbx {

class PixelBuffer {
  public:
    PixelBuffer() = default;
    PixelBuffer(int32_t width, int32_t height, uint32_t fill = 0);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    CRect bounds() const { return {0, 0, width_, height_}; }
    bool isEmpty() const { return width_ <= 0 || height_ <= 0; }

    uint32_t* row(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const uint32_t* row(int32_t y) const {
        return pixels_.data() + static_cast<size_t>(y) * width_;
    }
    uint32_t pixel(int32_t x, int32_t y) const { return row(y)[x]; }
    void setPixel(int32_t x, int32_t y, uint32_t colour) { row(y)[x] = colour; }
    const uint32_t* data() const { return pixels_.data(); }

    void fill(const CRect& area, uint32_t colour);

  private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint32_t> pixels_;
};

constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

} // namespace tbx
