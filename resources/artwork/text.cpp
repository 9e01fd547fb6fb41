/*
 * Turns a line of text into a coverage image and paints it onto a canvas. A Font keeps the file's
 * bytes and its parsed state; rasterise() decodes the UTF-8, lays the glyphs on a pen line, merges
 * them into one image and measures its inked bounds. The drawing functions place that image by its
 * ink or by its pen origin and blend the colour through the coverage. A font that failed to load
 * gives an empty image, so the text helpers then paint nothing.
 */
#include "resources/artwork/text.h"

#include "platform/gui/truetype.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <iterator>

namespace tbx::artwork {
namespace {

// The code points of a UTF-8 text; the labels need little beyond ASCII (the fader's
// infinity sign).
std::vector<int> codePoints(std::string_view text) {
    std::vector<int> points;
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        // The lead byte keeps 5, 4 or 3 payload bits for lengths 2, 3 and 4. The infinity sign E2
        // 88 9E gives 2, then 0x88, then 0x221E. A sequence cut short by the end of the text
        // yields the bits read so far.
        int point = length == 1 ? byte : byte & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += length;
    }
    return points;
}

} // namespace

// info points into bytes, so the two live together and bytes must not change once the font is
// initialised.
struct Font::Face {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    bool ok = false;
};

Font::Font(const std::string& path) : face_(std::make_unique<Face>()) {
    std::ifstream in(path, std::ios::binary);
    face_->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    face_->ok = !face_->bytes.empty() &&
                stbtt_InitFont(&face_->info, face_->bytes.data(),
                               stbtt_GetFontOffsetForIndex(face_->bytes.data(), 0)) != 0;
}

// Defined here because unique_ptr can delete Face only where the type is complete.
Font::~Font() = default;

bool Font::loaded() const { return face_->ok; }

TextImage Font::rasterise(std::string_view text, const TextStyle& style) const {
    TextImage image;
    if (!face_->ok) return image;
    const stbtt_fontinfo* info = &face_->info;
    // The scale makes the font's ascent-to-descent height equal style.size pixels; all font-unit
    // metrics below are multiplied by it.
    const float scale = stbtt_ScaleForPixelHeight(info, style.size);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
    (void)gap;

    // Lay the glyphs out on a fractional pen, then draw each at its own sub-pixel
    // offset so the spacing is that of the font, not of whole pixels.
    const int pad = 2 + static_cast<int>(std::ceil(style.weight));
    float pen = 0;
    std::vector<std::pair<int, float>> glyphs;
    int previous = 0;
    for (const int point : codePoints(text)) {
        const int glyph = stbtt_FindGlyphIndex(info, point);
        if (previous != 0) pen += scale * stbtt_GetGlyphKernAdvance(info, previous, glyph);
        glyphs.emplace_back(glyph, pen);
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(info, glyph, &advance, &bearing);
        pen += scale * advance + style.tracking;
        previous = glyph;
    }
    image.originX = pad;
    image.originY = pad + static_cast<int>(std::ceil(ascent * scale));
    // The padding leaves room for the extra stroke and for overhanging outlines: a weight of 0.25
    // gives a pad of 3, so a pen end of 40.3 makes 41 + 6 + 2 = 49 columns.
    image.width = static_cast<int>(std::ceil(pen)) + 2 * pad + 2;
    image.height = image.originY + static_cast<int>(std::ceil(-descent * scale)) + pad;
    image.coverage.assign(static_cast<size_t>(image.width) * image.height, 0.0f);

    // A heavier stroke is the same outline laid a few times side by side.
    const int passes = style.weight > 0 ? 3 : 1;
    for (const auto& [glyph, x] : glyphs) {
        for (int pass = 0; pass < passes; ++pass) {
            // With a weight of 0.25 the three passes shift by 0, 0.125 and 0.25 pixels.
            const float shift = passes == 1 ? 0 : style.weight * pass / (passes - 1);
            const float at = x + shift;
            const float whole = std::floor(at);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetGlyphBitmapBoxSubpixel(info, glyph, scale, scale, at - whole, 0, &x0, &y0, &x1,
                                            &y1);
            const int gw = x1 - x0, gh = y1 - y0;
            // A space has no outline; its advance is already in the pen positions.
            if (gw <= 0 || gh <= 0) continue;
            std::vector<unsigned char> pixels(static_cast<size_t>(gw) * gh);
            stbtt_MakeGlyphBitmapSubpixel(info, pixels.data(), gw, gh, gw, scale, scale, at - whole,
                                          0, glyph);
            for (int gy = 0; gy < gh; ++gy)
                for (int gx = 0; gx < gw; ++gx) {
                    const int px = image.originX + static_cast<int>(whole) + x0 + gx;
                    const int py = image.originY + y0 + gy;
                    if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
                    float& c = image.coverage[static_cast<size_t>(py) * image.width + px];
                    // The maximum, not the sum, keeps overlapping passes and neighbouring glyphs
                    // within 1.
                    c = std::max(c, pixels[static_cast<size_t>(gy) * gw + gx] / 255.0f);
                }
        }
    }

    // Starting from opposite extremes, with right and bottom at -1, leaves an image without ink
    // empty().
    image.inkLeft = image.width;
    image.inkTop = image.height;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.coverage[static_cast<size_t>(y) * image.width + x] > 0) {
                image.inkLeft = std::min(image.inkLeft, x);
                image.inkRight = std::max(image.inkRight, x);
                image.inkTop = std::min(image.inkTop, y);
                image.inkBottom = std::max(image.inkBottom, y);
            }
    return image;
}

void drawText(Canvas& canvas, const TextImage& text, int penX, int baseline, Colour colour,
              float opacity) {
    for (int y = 0; y < text.height; ++y)
        for (int x = 0; x < text.width; ++x) {
            const float c = text.coverage[static_cast<size_t>(y) * text.width + x];
            if (c > 0)
                canvas.blend(penX - text.originX + x, baseline - text.originY + y, colour,
                             c * opacity);
        }
}

bool drawTextInSpan(Canvas& canvas, const Font& font, std::string_view text, TextStyle style,
                    const PixelSpan& span) {
    // The style is a copy, so shrinking stays local. Size 6 is the smallest that can be tried.
    for (; style.size >= 6; style.size -= 0.5f) {
        const TextImage image = font.rasterise(text, style);
        // No smaller size would bring ink to a blank text or an unloaded font.
        if (image.empty()) return false;
        const int spanW = span.x1 - span.x0 + 1, spanH = span.y1 - span.y0 + 1;
        if (image.inkWidth() > spanW || image.inkHeight() > spanH) continue;
        // Ink centred, rounded to whole pixels.
        const int left = span.x0 + (spanW - image.inkWidth()) / 2;
        // Of 3 spare rows, 2 go above the ink; of 5 spare columns, 2 go to its left.
        const int top = span.y0 + (spanH - image.inkHeight() + 1) / 2;
        drawText(canvas, image, left - (image.inkLeft - image.originX),
                 top - (image.inkTop - image.originY), style.colour);
        return true;
    }
    return false;
}

void drawTextCentred(Canvas& canvas, const Font& font, std::string_view text,
                     const TextStyle& style, float centreX, int baseline) {
    const TextImage image = font.rasterise(text, style);
    if (image.empty()) return;
    // inkRight is inclusive, hence the + 1: ink 5..14 with origin 3 centres 7 pixels right of the
    // pen.
    const float inkCentre = (image.inkLeft + image.inkRight + 1) / 2.0f - image.originX;
    drawText(canvas, image, static_cast<int>(std::lround(centreX - inkCentre)), baseline,
             style.colour);
}

} // namespace tbx::artwork
