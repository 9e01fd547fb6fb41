#include "kits/sixteen_bit_output.h"

#include <sndfile.h>

#include <cmath>
#include <random>

namespace tbx::kits {
namespace {

constexpr double kFullScale = 32768.0; // a 16-bit value v is v / 32768 at full scale 1.0
// TPDF dither reaches at most one step either way; rounding then stays within range.
constexpr double kLargestBeforeDither = 32767.0 - 1.0;

} // namespace

double fittingGain(const std::vector<float>& values) {
    double peak = 0.0;
    for (float v : values)
        peak = std::fmax(peak, std::fabs(static_cast<double>(v)));
    const double largest = peak * kFullScale;
    return largest > kLargestBeforeDither ? kLargestBeforeDither / largest : 1.0;
}

bool holdsSixteenBitValues(const std::vector<float>& values) {
    for (float v : values) {
        const double scaled = static_cast<double>(v) * kFullScale;
        if (scaled != std::nearbyint(scaled) || scaled < -32768.0 || scaled > 32767.0) return false;
    }
    return true;
}

std::vector<int16_t> toSixteenBits(const std::vector<float>& values, double gain, bool dither) {
    // mt19937 is specified to the bit, and its words are made uniform here by hand, so the
    // dither is the same with every standard library.
    std::mt19937 random(kDitherSeed);
    auto uniform = [&random] { return random() / 4294967296.0 - 0.5; };
    std::vector<int16_t> out(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        double scaled = static_cast<double>(values[i]) * gain * kFullScale;
        if (dither) scaled += uniform() + uniform();
        // Within range by the gain; the bound holds a value the gain rounded up a hair.
        out[i] =
            static_cast<int16_t>(std::fmax(-32768.0, std::fmin(32767.0, std::nearbyint(scaled))));
    }
    return out;
}

bool writeSixteenBitWav(const std::string& path, const std::vector<int16_t>& values, int channels,
                        int rate, std::string* error) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
    if (out == nullptr) {
        *error = sf_strerror(nullptr);
        return false;
    }
    const auto frames = static_cast<sf_count_t>(values.size() / static_cast<std::size_t>(channels));
    const bool written = sf_writef_short(out, values.data(), frames) == frames;
    if (!written) *error = sf_strerror(out);
    if (sf_close(out) != 0 && written) {
        *error = "cannot be written";
        return false;
    }
    return written;
}

} // namespace tbx::kits
