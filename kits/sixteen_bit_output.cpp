#include "kits/sixteen_bit_output.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tbx::kits {
namespace {

constexpr double kFullScale = 32768.0; // a 16-bit value v is v / 32768 at full scale 1.0
// TPDF dither reaches at most one step either way; rounding then stays within range.
constexpr double kLargestBeforeDither = 32767.0 - 1.0;

// Frames made 16-bit and written at a time.
constexpr std::size_t kWriteFrames = 4096;

// mt19937 as the standard specifies it to the bit, so the dither is the same with every
// standard library; written out here because the library's engine took a third of a
// conversion's time.
class Twister {
  public:
    explicit Twister(uint32_t seed) {
        state_[0] = seed;
        for (uint32_t i = 1; i < kWords; ++i)
            state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + i;
    }

    uint32_t operator()() {
        if (next_ == kWords) twist();
        uint32_t y = state_[next_++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        return y ^ (y >> 18);
    }

  private:
    static constexpr uint32_t kWords = 624;
    static constexpr uint32_t kShift = 397;

    // The next word i from words i and i + 1 and the one kShift ahead of i.
    static uint32_t step(uint32_t word, uint32_t following, uint32_t ahead) {
        const uint32_t joined = (word & 0x80000000u) | (following & 0x7fffffffu);
        return ahead ^ (joined >> 1) ^ ((0u - (following & 1u)) & 0x9908b0dfu);
    }

    void twist() {
        uint32_t i = 0;
        for (; i < kWords - kShift; ++i)
            state_[i] = step(state_[i], state_[i + 1], state_[i + kShift]);
        for (; i < kWords - 1; ++i)
            state_[i] = step(state_[i], state_[i + 1], state_[i + kShift - kWords]);
        state_[kWords - 1] = step(state_[kWords - 1], state_[0], state_[kShift - 1]);
        next_ = 0;
    }

    uint32_t state_[kWords];
    uint32_t next_ = kWords;
};

// To the nearest whole number, ties to even, as nearbyint in the default rounding mode;
// exact for magnitudes below 2^51, far beyond any value here.
inline double nearestWhole(double x) {
    constexpr double kShifter = 6755399441055744.0; // 1.5 x 2^52
    return (x + kShifter) - kShifter;
}

// count values of in into out; NaN becomes 32767, as fmin and fmax take it.
void quantise(const float* in, std::size_t count, double gain, bool dither, Twister* random,
              int16_t* out) {
    for (std::size_t i = 0; i < count; ++i) {
        double scaled = static_cast<double>(in[i]) * gain * kFullScale;
        if (dither) {
            // Two uniform values of -0.5 to 0.5 summed; each word over 2^32 is exact.
            const double first = (*random)() / 4294967296.0 - 0.5;
            scaled += first + ((*random)() / 4294967296.0 - 0.5);
        }
        // Within range by the gain; the bound holds a value the gain rounded up a hair.
        double whole = nearestWhole(scaled);
        whole = whole < 32767.0 ? whole : 32767.0;
        whole = whole > -32768.0 ? whole : -32768.0;
        out[i] = static_cast<int16_t>(whole);
    }
}

} // namespace

double fittingGain(const std::vector<float>& values) {
    double peak = 0.0;
    for (float v : values) {
        const double size = std::fabs(static_cast<double>(v));
        peak = size > peak ? size : peak; // a NaN is passed over, as fmax does
    }
    const double largest = peak * kFullScale;
    return largest > kLargestBeforeDither ? kLargestBeforeDither / largest : 1.0;
}

bool holdsSixteenBitValues(const std::vector<float>& values) {
    for (float v : values) {
        const double scaled = static_cast<double>(v) * kFullScale;
        if (!(scaled >= -32768.0 && scaled <= 32767.0)) return false;
        if (scaled != nearestWhole(scaled)) return false;
    }
    return true;
}

std::vector<int16_t> toSixteenBits(const std::vector<float>& values, double gain, bool dither) {
    Twister random(kDitherSeed);
    std::vector<int16_t> out(values.size());
    quantise(values.data(), values.size(), gain, dither, &random, out.data());
    return out;
}

namespace {

struct WavOut {
    SNDFILE* file = nullptr;
    ~WavOut() {
        if (file != nullptr) sf_close(file);
    }
    bool open(const std::string& path, int channels, int rate, std::string* error) {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        file = sf_open(path.c_str(), SFM_WRITE, &info);
        if (file == nullptr) *error = sf_strerror(nullptr);
        return file != nullptr;
    }
    bool write(const int16_t* values, sf_count_t frames, std::string* error) {
        if (sf_writef_short(file, values, frames) == frames) return true;
        *error = sf_strerror(file);
        return false;
    }
    bool close(bool written, std::string* error) {
        const bool closed = sf_close(file) == 0;
        file = nullptr;
        if (!closed && written) *error = "cannot be written";
        return closed && written;
    }
};

} // namespace

bool writeSixteenBitWav(const std::string& path, const std::vector<int16_t>& values, int channels,
                        int rate, std::string* error) {
    WavOut out;
    if (!out.open(path, channels, rate, error)) return false;
    const auto frames = static_cast<sf_count_t>(values.size() / static_cast<std::size_t>(channels));
    return out.close(out.write(values.data(), frames, error), error);
}

bool writeSixteenBitWav(const std::string& path, const std::vector<float>& values, int channels,
                        int rate, double gain, bool dither, std::string* error) {
    WavOut out;
    if (!out.open(path, channels, rate, error)) return false;
    const auto width = static_cast<std::size_t>(channels);
    Twister random(kDitherSeed);
    std::vector<int16_t> block(kWriteFrames * width);
    bool written = true;
    for (std::size_t start = 0; written && start + width <= values.size();) {
        const std::size_t frames = std::min(kWriteFrames, (values.size() - start) / width);
        quantise(values.data() + start, frames * width, gain, dither, &random, block.data());
        written = out.write(block.data(), static_cast<sf_count_t>(frames), error);
        start += frames * width;
    }
    return out.close(written, error);
}

} // namespace tbx::kits
