// A picture of a multichannel WAV: one row per channel pair (left above, right
// below), peak and RMS per pixel column, a second grid and a label per row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tbx::waveform {

struct Rgb {
    uint8_t r, g, b;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // rows top to bottom, three bytes a pixel

    void set(int x, int y, Rgb colour);
    Rgb at(int x, int y) const;
};

struct WaveformLayout {
    int width = 1200;
    int rowHeight = 140;
    std::vector<std::string> labels; // per pair; "1/2", "3/4", ... where missing
};

// Gathers per-column levels while frames stream through, then draws.
class WaveformDrawer {
  public:
    WaveformDrawer(int channels, int64_t totalFrames, int sampleRate, WaveformLayout layout);

    // Interleaved frames, in order, totalFrames in all.
    void add(const float* interleaved, int64_t frames);
    Picture draw() const;

  private:
    struct Column {
        float low = 0.0f, high = 0.0f;
        double sumOfSquares = 0.0;
        int64_t count = 0;
    };
    Column& column(int channel, int x) {
        return columns_[static_cast<std::size_t>(channel * layout_.width + x)];
    }
    const Column& column(int channel, int x) const {
        return columns_[static_cast<std::size_t>(channel * layout_.width + x)];
    }

    int channels_;
    int64_t totalFrames_;
    int sampleRate_;
    WaveformLayout layout_;
    std::vector<Column> columns_;
    int64_t seen_ = 0;
};

// Text in the pixel font, scaled, with its top left corner at x, y.
void drawText(Picture& picture, int x, int y, const std::string& text, Rgb colour, int scale);

// false and a message when the file cannot be written.
bool writePng(const Picture& picture, const std::string& path, std::string* error);

} // namespace tbx::waveform
