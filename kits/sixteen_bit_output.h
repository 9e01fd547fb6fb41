// Floats at full scale 1.0 into 16-bit values: attenuated to fit when they would pass
// full scale with the dither added, then dithered (TPDF) and rounded, never clipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tbx::kits {

// The dither's generator starts here for every sound, so a conversion is repeatable.
inline constexpr uint32_t kDitherSeed = 0x7b1d5eedu;

// The gain (at most 1) that keeps every value plus the dither within 16 bits.
double fittingGain(const std::vector<float>& values);

// Whether every value is a 16-bit value already (a 16-bit source, untouched): such values
// are kept exactly, without dither, since nothing is requantised.
bool holdsSixteenBitValues(const std::vector<float>& values);

// values times gain, plus TPDF dither (two uniform values of +-0.5 LSB summed) unless
// dither is false, rounded to the nearest 16-bit value.
std::vector<int16_t> toSixteenBits(const std::vector<float>& values, double gain, bool dither);

// control: a PCM WAV of 16 bits; false with libsndfile's words in error when it fails.
bool writeSixteenBitWav(const std::string& path, const std::vector<int16_t>& values, int channels,
                        int rate, std::string* error);

// control: the same file from the floats, made 16-bit as toSixteenBits does a block at a
// time, so no 16-bit copy of the whole sound is held.
bool writeSixteenBitWav(const std::string& path, const std::vector<float>& values, int channels,
                        int rate, double gain, bool dither, std::string* error);

} // namespace tbx::kits
