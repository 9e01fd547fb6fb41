#include "platform/gui/font_glyphs.h"

#include "platform/gui/resource_data.h"
#include "platform/gui/truetype.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tbx {
namespace {

// A face's size: its cell height (ascent plus descent, as a font height is on
// Windows) and the rows its lowercase gets. The font's own x-height would be 5.2 px
// at 11 and 4.3 at 9; four rows leave a, e and s of the small face a smudge.
struct FaceSize {
    int cellHeight;
    int xHeight;
};
constexpr FaceSize kNormalSize{11, 5};
constexpr FaceSize kSmallSize{9, 5};

// Coverage c goes out as min(1, c * gain)^(1 / gamma). Stems of 9 and 11 px text are
// under a pixel wide (0.7 to 0.9), so plain coverage leaves them grey where they
// should read in the text's colour; the gain fills such a pixel, the gamma darkens
// the antialiased edges that remain.
constexpr double kStemGain = 1.25;
constexpr double kEdgeGamma = 1.2;
// A glyph moves this far at most to put its left edge on a whole pixel; further
// would upset the gaps between letters, which are only two or three pixels.
constexpr float kMaxSnap = 0.25f;

constexpr int kMaxGlyphSide = 64; // far above what 11 px needs; a bigger picture is cut
constexpr int kSubpixels = 256;   // heights go to the rasteriser in 1/256 pixel

struct Picture {
    int x0 = 0, y0 = 0, width = 0, height = 0;
    float inkLeft = 0; // the outline's left edge in pixels from the pen
    uint8_t pixels[kMaxGlyphSide * kMaxGlyphSide] = {};

    uint8_t at(int x, int y) const { return pixels[y * kMaxGlyphSide + x]; }
};

// Where a height in font units lands, in pixels above the baseline. The flat tops
// and bottoms (baseline, x-height, capitals, ascenders, descenders) land on whole
// pixels and round letters' overshoots flatten onto them, so the strokes there fill
// one row instead of two half-grey ones; heights in between are spread evenly.
class HeightMap {
  public:
    HeightMap(const stbtt_fontinfo& info, float scale, int xHeightPixels) : scale_(scale) {
        const int xHeight = top(info, 'x'), capital = top(info, 'H'), ascender = top(info, 'l');
        const int descender = bottom(info, 'p'), overshoot = std::max(-bottom(info, 'o'), 0);
        if (xHeight <= 0 || capital <= xHeight || ascender < capital || descender >= 0) return;
        auto snap = [&](int y) { return std::round(y * scale); };
        const float x = static_cast<float>(xHeightPixels), c = std::max(snap(capital), x);
        const float a = std::max(snap(ascender), c);
        knots_ = {{{descender - overshoot, snap(descender)},
                   {descender, snap(descender)},
                   {-overshoot, 0},
                   {0, 0},
                   {xHeight, x},
                   {xHeight + overshoot, x},
                   {capital, c},
                   {capital + overshoot, c},
                   {ascender, a},
                   {ascender + overshoot, a}}};
        used_ = static_cast<int>(knots_.size());
    }

    float operator()(int y) const {
        if (used_ == 0) return y * scale_;
        if (y <= knots_[0].font) return knots_[0].pixels + (y - knots_[0].font) * scale_;
        for (int i = 1; i < used_; ++i)
            if (y <= knots_[i].font) {
                const Knot& a = knots_[i - 1];
                const Knot& b = knots_[i];
                return a.pixels +
                       (y - a.font) * (b.pixels - a.pixels) / static_cast<float>(b.font - a.font);
            }
        const Knot& last = knots_[used_ - 1];
        return last.pixels + (y - last.font) * scale_;
    }

  private:
    struct Knot {
        int font = 0;
        float pixels = 0;
    };

    static int top(const stbtt_fontinfo& info, int codepoint) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        return stbtt_GetCodepointBox(&info, codepoint, &x0, &y0, &x1, &y1) ? y1 : 0;
    }
    static int bottom(const stbtt_fontinfo& info, int codepoint) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        return stbtt_GetCodepointBox(&info, codepoint, &x0, &y0, &x1, &y1) ? y0 : 0;
    }

    float scale_;
    std::array<Knot, 10> knots_{};
    int used_ = 0; // 0: a font without the letters to measure is only scaled
};

class Rasteriser {
  public:
    Rasteriser(const stbtt_fontinfo& info, float scale, int xHeightPixels)
        : info_(info), scale_(scale), heights_(info, scale, xHeightPixels) {
        for (int a = 0; a < 256; ++a)
            curve_[a] = static_cast<uint8_t>(std::lround(
                255.0 * std::pow(std::min(1.0, a / 255.0 * kStemGain), 1.0 / kEdgeGamma)));
    }

    // Appends the glyph's picture to coverage and answers where it sits.
    Glyph add(int index, std::vector<uint8_t>& coverage) {
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info_, index, &advance, &bearing);
        Glyph g;
        g.advance = static_cast<int16_t>(std::lround(advance * scale_));

        rasterise(index, 0.0f);
        const float snap = std::round(picture_.inkLeft) - picture_.inkLeft;
        if (snap != 0.0f && std::fabs(snap) <= kMaxSnap) rasterise(index, snap);
        const Picture& p = picture_;

        // Rows and columns the box's rounding left empty are not kept.
        auto empty = [&](int x0, int x1, int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (p.at(x, y) != 0) return false;
            return true;
        };
        int top = 0, bottom = p.height, left = 0, right = p.width;
        while (top < bottom && empty(0, p.width, top, top + 1))
            ++top;
        while (bottom > top && empty(0, p.width, bottom - 1, bottom))
            --bottom;
        while (left < right && empty(left, left + 1, top, bottom))
            ++left;
        while (right > left && empty(right - 1, right, top, bottom))
            --right;
        if (top == bottom || left == right) return g;

        g.left = static_cast<int16_t>(p.x0 + left);
        g.top = static_cast<int16_t>(p.y0 + top);
        g.width = static_cast<int16_t>(right - left);
        g.height = static_cast<int16_t>(bottom - top);
        g.offset = static_cast<uint32_t>(coverage.size());
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                coverage.push_back(curve_[p.at(x, y)]);
        return g;
    }

  private:
    // Draws the outline, its heights placed by the height map, shifted right by shiftX.
    void rasterise(int index, float shiftX) {
        Picture& out = picture_;
        out = Picture{};
        stbtt_vertex* shape = nullptr;
        const int count = stbtt_GetGlyphShape(&info_, index, &shape);
        if (count <= 0 || shape == nullptr) return;
        int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
        auto include = [&](stbtt_vertex_type x, stbtt_vertex_type& y) {
            y = static_cast<stbtt_vertex_type>(std::lround(heights_(y) * kSubpixels));
            minX = std::min(minX, int{x});
            maxX = std::max(maxX, int{x});
            minY = std::min(minY, int{y});
            maxY = std::max(maxY, int{y});
        };
        for (int i = 0; i < count; ++i) {
            stbtt_vertex& v = shape[i];
            include(v.x, v.y);
            if (v.type == STBTT_vcurve || v.type == STBTT_vcubic) include(v.cx, v.cy);
            if (v.type == STBTT_vcubic) include(v.cx1, v.cy1);
        }
        const float scaleY = 1.0f / kSubpixels;
        out.inkLeft = minX * scale_ + shiftX;
        out.x0 = static_cast<int>(std::floor(out.inkLeft));
        out.y0 = static_cast<int>(std::floor(-maxY * scaleY));
        out.width = std::clamp(static_cast<int>(std::ceil(maxX * scale_ + shiftX)) - out.x0, 0,
                               kMaxGlyphSide);
        out.height =
            std::clamp(static_cast<int>(std::ceil(-minY * scaleY)) - out.y0, 0, kMaxGlyphSide);
        if (out.width > 0 && out.height > 0) {
            stbtt__bitmap bitmap{out.width, out.height, kMaxGlyphSide, out.pixels};
            stbtt_Rasterize(&bitmap, 0.35f, shape, count, scale_, scaleY, shiftX, 0.0f, out.x0,
                            out.y0, 1, nullptr);
        }
        stbtt_FreeShape(&info_, shape);
    }

    const stbtt_fontinfo& info_;
    float scale_;
    HeightMap heights_;
    uint8_t curve_[256];
    Picture picture_;
};

GlyphFace makeFace(const stbtt_fontinfo* info, FaceSize size) {
    GlyphFace face;
    if (info == nullptr) return face;
    const float scale = stbtt_ScaleForPixelHeight(info, static_cast<float>(size.cellHeight));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
    face.metrics.ascent = static_cast<int32_t>(std::lround(ascent * scale));
    face.metrics.descent = size.cellHeight - face.metrics.ascent;

    Rasteriser rasteriser(*info, scale, size.xHeight);
    face.coverage.reserve(64 * 1024);
    face.missing = rasteriser.add(0, face.coverage); // glyph 0 is the font's missing one
    face.minLeft = std::min(face.minLeft, face.missing.left);
    for (const CharacterRange& range : kFaceCharacters)
        for (char32_t c = range.first; c <= range.last; ++c) {
            const int index = stbtt_FindGlyphIndex(info, static_cast<int>(c));
            face.glyphs.push_back(index != 0 ? rasteriser.add(index, face.coverage) : face.missing);
            face.minLeft = std::min(face.minLeft, face.glyphs.back().left);
        }
    face.coverage.shrink_to_fit();
    return face;
}

struct Faces {
    GlyphFace normal;
    GlyphFace small;
};

Faces makeFaces() {
    const ResourceData file = fontResource();
    stbtt_fontinfo info;
    const bool usable = !file.isEmpty() && stbtt_GetFontOffsetForIndex(file.bytes, 0) == 0 &&
                        stbtt_InitFont(&info, file.bytes, 0) != 0;
    const stbtt_fontinfo* font = usable ? &info : nullptr;
    return {makeFace(font, kNormalSize), makeFace(font, kSmallSize)};
}

} // namespace

const Glyph& GlyphFace::glyph(char32_t character) const {
    std::size_t first = 0;
    for (const CharacterRange& range : kFaceCharacters) {
        if (character < range.first) break;
        if (character <= range.last) {
            const std::size_t at = first + (character - range.first);
            return at < glyphs.size() ? glyphs[at] : missing;
        }
        first += range.last - range.first + 1;
    }
    return missing;
}

const GlyphFace& glyphFace(int32_t font) {
    static const Faces faces = makeFaces();
    return font == kSmallFont ? faces.small : faces.normal;
}

} // namespace tbx
