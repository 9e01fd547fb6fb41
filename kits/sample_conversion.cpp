#include "kits/sample_conversion.h"

#include "kits/decoded_sound.h"
#include "kits/resampling.h"
#include "kits/sixteen_bit_output.h"
#include "samples/sample_slot.h"
#include "samples/wav_load_error.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace tbx::kits {
namespace {

// The file's header as libsndfile reads it; a rate of 0 when it cannot.
SF_INFO fileInfo(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return SF_INFO{};
    sf_close(file);
    return info;
}

// Whether the plug-in's own reader takes the file as it is.
bool readerTakes(const std::string& path) {
    SampleSlot slot; // frees what it read when the check is done
    return slot.readWav(path.c_str()) == kWavLoaded;
}

std::string decibelText(double db) {
    char text[48];
    if (db < 0.05)
        std::snprintf(text, sizeof text, "less than 0.1 dB");
    else
        std::snprintf(text, sizeof text, "%.1f dB", db);
    return text;
}

Conversion failed(ConversionFailure failure, const std::string& detail) {
    Conversion result;
    result.failure = failure;
    result.detail = detail;
    return result;
}

} // namespace

std::string failureText(ConversionFailure failure) {
    switch (failure) {
    case ConversionFailure::notSound: return "is no sound file libsndfile reads";
    case ConversionFailure::readFailed: return "cannot be read";
    case ConversionFailure::resampleFailed: return "cannot be resampled";
    case ConversionFailure::writeFailed: return "cannot be written";
    case ConversionFailure::none: break;
    }
    return "cannot be converted";
}

std::string rateText(int rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%g kHz", rate / 1000.0);
    return text;
}

Conversion convertSample(const std::string& source, const std::string& destination, int rate) {
    Conversion result;
    const SF_INFO header = fileInfo(source);
    const int ownRate = header.samplerate;
    if (ownRate > 0 && (rate == 0 || rate == ownRate) && readerTakes(source)) {
        std::error_code error;
        std::filesystem::copy_file(source, destination,
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) return failed(ConversionFailure::writeFailed, error.message());
        result.copied = true;
        result.rate = ownRate;
        result.channels = header.channels;
        result.summary = "copied";
        return result;
    }

    DecodedSound sound;
    const ReadResult read = readSound(source, &sound);
    if (read.failure == ReadFailure::notSound)
        return failed(ConversionFailure::notSound, read.detail);
    if (read.failure != ReadFailure::none)
        return failed(ConversionFailure::readFailed, read.detail);
    result.rate = rate == 0 ? sound.rate : rate;
    result.channels = sound.channels;
    result.summary = "converted from " + sound.sourceFormat + " at " + rateText(sound.rate);

    if (result.rate != sound.rate) {
        std::vector<float> resampled;
        std::string error;
        if (!resample(sound.values, sound.channels, sound.rate, result.rate, &resampled, &error))
            return failed(ConversionFailure::resampleFailed, error);
        sound.values.swap(resampled);
        result.summary += ", resampled to " + rateText(result.rate);
    }
    if (sound.sourceChannels > 2)
        result.summary +=
            ", mixed down from " + std::to_string(sound.sourceChannels) + " channels to stereo";

    const double gain = fittingGain(sound.values);
    if (gain < 1.0) {
        result.attenuationDb = -20.0 * std::log10(gain);
        result.summary += ", attenuated by " + decibelText(result.attenuationDb);
    }
    const bool dither = gain < 1.0 || !holdsSixteenBitValues(sound.values);
    const std::vector<int16_t> values = toSixteenBits(sound.values, gain, dither);
    std::string error;
    if (!writeSixteenBitWav(destination, values, sound.channels, result.rate, &error))
        return failed(ConversionFailure::writeFailed, error);
    return result;
}

} // namespace tbx::kits
