// Sound files of any format libsndfile writes, made by the tests from floats, and read
// back the same way.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <string>
#include <vector>

namespace tbx::testing {

// Interleaved frames at full scale 1.0; false when libsndfile cannot write them.
inline bool writeSound(const std::string& path, int format, int channels, int rate,
                       const std::vector<float>& values) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
    if (out == nullptr) return false;
    // Float files keep values past full scale; integer ones are written rounded.
    sf_command(out, SFC_SET_CLIPPING, nullptr, SF_FALSE);
    const auto frames = static_cast<sf_count_t>(values.size() / channels);
    const bool written = sf_writef_float(out, values.data(), frames) == frames;
    return sf_close(out) == 0 && written;
}

// Each channel c a sine of frequency (c + 1) x hz at the given amplitude.
inline std::vector<float> sines(int channels, int rate, int frames, double hz, double amplitude) {
    std::vector<float> values;
    for (int n = 0; n < frames; ++n)
        for (int c = 0; c < channels; ++c)
            values.push_back(
                static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * (c + 1) * n / rate)));
    return values;
}

struct ReadBack {
    SF_INFO info{};
    std::vector<float> values;
};

inline ReadBack readSoundBack(const std::string& path) {
    ReadBack back;
    SNDFILE* in = sf_open(path.c_str(), SFM_READ, &back.info);
    if (in == nullptr) return back;
    back.values.resize(static_cast<std::size_t>(back.info.frames) * back.info.channels);
    sf_readf_float(in, back.values.data(), back.info.frames);
    sf_close(in);
    return back;
}

} // namespace tbx::testing
