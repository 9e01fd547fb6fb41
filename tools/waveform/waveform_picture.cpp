/*
 * Turns a stream of samples into a waveform picture. WaveformDrawer::add folds each frame into
 * per-channel, per-column levels, using a running frame count to choose the column, and draw later
 * paints from those levels alone. Painting goes from back to front: background, time grid, centre
 * lines, peaks, RMS, then row labels. All pixels pass through Picture::set, which clips, so the
 * drawing code may run over the edges. Feed all frames through add before calling draw.
 */
#include "tools/waveform/waveform_picture.h"

#include "tools/files/png_file.h"
#include "tools/waveform/pixel_font.h"

#include <algorithm>
#include <cmath>

namespace tbx::waveform {
namespace {

constexpr Rgb kBackground{0x15, 0x18, 0x1d};
constexpr Rgb kGrid{0x2a, 0x2f, 0x38};
constexpr Rgb kCentre{0x3d, 0x44, 0x50};
constexpr Rgb kText{0xc8, 0xcd, 0xd6};
constexpr Rgb kPairColours[] = {{0x4f, 0xc3, 0xf7}, {0x81, 0xc7, 0x84}, {0xff, 0xb7, 0x4d},
                                {0xe5, 0x73, 0x73}, {0xba, 0x68, 0xc8}, {0xa1, 0x88, 0x7f}};
constexpr int kAxisHeight = 24;
constexpr int kTextScale = 2;

Rgb dimmed(Rgb colour) {
    // The product is computed as int, so it cannot overflow a byte: 79 * 11 / 20 gives 43.
    return {static_cast<uint8_t>(colour.r * 11 / 20), static_cast<uint8_t>(colour.g * 11 / 20),
            static_cast<uint8_t>(colour.b * 11 / 20)};
}

void verticalLine(Picture& picture, int x, int top, int bottom, Rgb colour) {
    for (int y = std::max(top, 0); y <= std::min(bottom, picture.height - 1); ++y)
        picture.set(x, y, colour);
}

// Seconds between grid lines: about one line per 100 pixels at least.
int gridSeconds(double seconds, int width) {
    for (int step : {1, 2, 5, 10, 15, 30, 60, 120, 300, 600})
        if (seconds / step * 100.0 <= width) return step;
    return 1200;
}

} // namespace

void Picture::set(int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* pixel = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    pixel[0] = colour.r;
    pixel[1] = colour.g;
    pixel[2] = colour.b;
}

Rgb Picture::at(int x, int y) const {
    // Unlike set, this does not check the range: x and y must lie inside the picture.
    const uint8_t* pixel = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return {pixel[0], pixel[1], pixel[2]};
}

void drawText(Picture& picture, int x, int y, const std::string& text, Rgb colour, int scale) {
    for (char c : text) {
        const uint8_t* rows = glyphRows(c);
        for (int row = 0; row < kGlyphHeight; ++row)
            for (int bit = 0; bit < kGlyphWidth; ++bit)
                if (rows[row] & (1 << (kGlyphWidth - 1 - bit)))
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            picture.set(x + bit * scale + dx, y + row * scale + dy, colour);
        // One blank font column separates the characters, so the advance is 12 pixels at scale 2.
        // A character the font lacks leaves a gap of the same width.
        x += (kGlyphWidth + 1) * scale;
    }
}

WaveformDrawer::WaveformDrawer(int channels, int64_t totalFrames, int sampleRate,
                               WaveformLayout layout)
    : channels_(channels), totalFrames_(std::max<int64_t>(totalFrames, 1)), sampleRate_(sampleRate),
      layout_(std::move(layout)), columns_(static_cast<std::size_t>(channels) * layout_.width) {}

void WaveformDrawer::add(const float* interleaved, int64_t frames) {
    for (int64_t f = 0; f < frames; ++f, ++seen_) {
        // seen_ carries on from one call to the next. With 120000 frames in 1200 columns, frame
        // 60000 lands in column 600; frames beyond the announced total collect in the last column.
        const int x = static_cast<int>(
            std::min<int64_t>(seen_ * layout_.width / totalFrames_, layout_.width - 1));
        for (int c = 0; c < channels_; ++c) {
            const float value = interleaved[f * channels_ + c];
            Column& col = column(c, x);
            // low and high start at 0, so the peak range includes the centre line even if all
            // samples in the column have one sign.
            col.low = std::min(col.low, value);
            col.high = std::max(col.high, value);
            col.sumOfSquares += static_cast<double>(value) * value;
            ++col.count;
        }
    }
}

Picture WaveformDrawer::draw() const {
    // Rounds up, so an odd last channel gets a row of its own with the lower half empty.
    const int pairs = (channels_ + 1) / 2;
    Picture picture;
    picture.width = layout_.width;
    picture.height = pairs * layout_.rowHeight + kAxisHeight;
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.set(x, y, kBackground);

    const double seconds = static_cast<double>(totalFrames_) / sampleRate_;
    const int step = gridSeconds(seconds, layout_.width);
    for (int s = 0; s <= seconds; s += step) {
        // A line falling exactly at the end gets x equal to the width and is clipped away, while
        // its label is moved left to start inside the picture.
        const int x = static_cast<int>(s / seconds * layout_.width);
        verticalLine(picture, x, 0, pairs * layout_.rowHeight - 1, kGrid);
        if (s > 0 || step > 0)
            drawText(picture, std::min(x + 3, layout_.width - 40), pairs * layout_.rowHeight + 5,
                     std::to_string(s) + "s", kText, kTextScale);
    }

    const int half = layout_.rowHeight / 2;
    for (int p = 0; p < pairs; ++p) {
        const int top = p * layout_.rowHeight;
        const Rgb colour = kPairColours[p % std::size(kPairColours)];
        for (int side = 0; side < 2 && 2 * p + side < channels_; ++side) {
            const int channel = 2 * p + side;
            // With a row height of 140, half is 70, the centres lie 35 and 105 pixels below top,
            // and full scale reaches 32 pixels, which leaves a margin of 3.
            const int centre = top + side * half + half / 2;
            const double scale = (half / 2 - 3);
            for (int x = 0; x < layout_.width; ++x)
                picture.set(x, centre, kCentre);
            for (int x = 0; x < layout_.width; ++x) {
                const Column& col = column(channel, x);
                // Columns without frames, as when the file has fewer frames than the picture has
                // columns, and silent ones show just the centre line.
                if (col.count == 0 || (col.low == 0.0f && col.high == 0.0f)) continue;
                const auto y = [&](double v) {
                    // y grows downwards, so louder positive values give smaller results: 0.5 at a
                    // scale of 32 lies 16 pixels above the centre. Samples beyond full scale are
                    // clamped to stay within their half.
                    return centre - static_cast<int>(std::lround(std::clamp(v, -1.0, 1.0) * scale));
                };
                verticalLine(picture, x, y(col.high), y(col.low), dimmed(colour));
                const double rms = std::sqrt(col.sumOfSquares / col.count);
                // Painted after the peaks so that the brighter RMS band lies on top of the dimmed
                // range.
                verticalLine(picture, x, y(rms), y(-rms), colour);
            }
        }
        for (int x = 0; x < layout_.width; ++x)
            picture.set(x, top + layout_.rowHeight - 1, kGrid);
        // Surplus labels are ignored, and an empty one given by the caller leaves its row without
        // text.
        const std::string label = p < static_cast<int>(layout_.labels.size())
                                      ? layout_.labels[static_cast<std::size_t>(p)]
                                      : std::to_string(2 * p + 1) + "/" + std::to_string(2 * p + 2);
        drawText(picture, 8, top + 6, label, kText, kTextScale);
    }
    return picture;
}

bool writePng(const Picture& picture, const std::string& path, std::string* error) {
    return files::writeRgbPng(path, picture.width, picture.height, picture.rgb.data(), error);
}

} // namespace tbx::waveform
