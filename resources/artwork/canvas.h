// The picture a bitmap is composed on before it is reduced to a palette: colours as
// floats 0..1 so that layers of shading and glow blend without rounding on the way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tbx::artwork {

struct Colour {
    float r = 0, g = 0, b = 0;
};

constexpr Colour rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }
constexpr Colour grey(float v) { return {v, v, v}; }

inline Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Colour operator*(Colour a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Colour mix(Colour a, Colour b, float t) { return a * (1 - t) + b * t; }
// Lighter or darker by an amount added to every channel.
inline Colour shade(Colour a, float amount) { return a + grey(amount); }

// One 8-bit colour as the files store it.
struct Rgb8 {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb8&) const = default;
};

Rgb8 toRgb8(Colour c);

class Canvas {
  public:
    Canvas(int width, int height, Colour fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    Colour& at(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    Colour at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    // Paints over a pixel with the given opacity; points outside are ignored.
    void blend(int x, int y, Colour c, float alpha);
    // Puts a whole picture at (x, y), for stacked state images.
    void paste(const Canvas& picture, int x, int y);

    std::vector<Rgb8> toRgb8() const;

  private:
    int width_;
    int height_;
    std::vector<Colour> pixels_;
};

} // namespace tbx::artwork
