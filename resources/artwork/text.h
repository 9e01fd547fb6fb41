// Antialiased text from the TrueType font the editor's texts are set in, rasterised
// at the exact pixel size of each label.
#pragma once

#include "resources/artwork/canvas.h"
#include "resources/editor_layout.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tbx::artwork {

struct TextStyle {
    float size = 10; // pixel height of the em
    Colour colour;
    float weight = 0;   // extra stroke width in pixels, for a heavier look
    float tracking = 0; // extra space between letters in pixels
};

// A line of text rasterised to coverage, with its inked pixels' bounds relative to
// the pen's start on the baseline.
struct TextImage {
    int width = 0, height = 0;
    int originX = 0, originY = 0; // where the pen's start on the baseline lies
    std::vector<float> coverage;  // width * height, rows top down
    int inkLeft = 0, inkTop = 0, inkRight = -1, inkBottom = -1; // inclusive, image pixels

    bool empty() const { return inkRight < inkLeft; }
    int inkWidth() const { return inkRight - inkLeft + 1; }
    int inkHeight() const { return inkBottom - inkTop + 1; }
};

// Inclusive pixel bounds a text's ink must stay within.
using PixelSpan = layout::PixelSpan;

class Font {
  public:
    // Reads the font file; loaded() tells whether it could be read.
    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool loaded() const;
    TextImage rasterise(std::string_view text, const TextStyle& style) const;

  private:
    struct Face;
    std::unique_ptr<Face> face_;
};

// Paints the image with its pen start at (penX, baseline).
void drawText(Canvas& canvas, const TextImage& text, int penX, int baseline, Colour colour,
              float opacity = 1);
// Paints the text with its ink centred in a span, on whole pixels so that the
// baseline stays sharp. The size shrinks in half pixels until the ink fits; returns
// false when even the smallest size does not.
bool drawTextInSpan(Canvas& canvas, const Font& font, std::string_view text, TextStyle style,
                    const PixelSpan& span);
// Paints a line centred on x at the given baseline.
void drawTextCentred(Canvas& canvas, const Font& font, std::string_view text,
                     const TextStyle& style, float centreX, int baseline);

} // namespace tbx::artwork
