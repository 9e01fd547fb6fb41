/*
 * Makes one sound file into a WAV file the plug-in's reader takes, by the least change that will
 * do. convertSample first tries a plain copy; failing that it gathers the samples as floats,
 * resampled on the way if the rate differs, then finds the gain that makes them fit and writes 16
 * bits. Each stage returns early through failed, with a failure kind and the detail text from the
 * step that failed. The summary grows stage by stage, in the order the work is done.
 */
#include "kits/sample_conversion.h"

#include "kits/decoded_sound.h"
#include "kits/resampling.h"
#include "kits/sixteen_bit_output.h"
#include "samples/sample_slot.h"
#include "samples/wav_load_error.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <new>
#include <vector>

namespace tbx::kits {
namespace {

// Whether the plug-in's own reader takes the file as it is.
bool readerTakes(const std::string& path) {
    SampleSlot slot; // frees what it read when the check is done
    return slot.readWav(path.c_str()) == kWavLoaded;
}

std::string decibelText(double db) {
    char text[48];
    // Below 0.05 the one-decimal format would print "0.0 dB" for a sound that was in fact turned
    // down.
    if (db < 0.05)
        std::snprintf(text, sizeof text, "less than 0.1 dB");
    else
        std::snprintf(text, sizeof text, "%.1f dB", db);
    return text;
}

// The rest of the reader's sound at rate into *values, block by block.
ConversionFailure resampleWhileReading(SoundReader* reader, int rate, std::vector<float>* values,
                                       std::string* error) {
    constexpr std::size_t kBlockFrames = 4096;
    Resampler resampler;
    // channels() is the count the reader delivers, after any mixdown, and not that of the file.
    if (!resampler.start(reader->channels(), reader->rate(), rate, error))
        return ConversionFailure::resampleFailed;
    try {
        // Reserving for the whole sound at once keeps the vector from moving as it grows, which
        // would need old and new storage together.
        values->reserve(resampler.valuesToHold(static_cast<std::size_t>(reader->frames())));
        std::vector<float> block(kBlockFrames * static_cast<std::size_t>(reader->channels()));
        // A read of 0 ends the loop both at the end of the sound and on a failure; finished()
        // below tells them apart.
        while (const std::size_t got = reader->read(block.data(), kBlockFrames))
            if (!resampler.add(block.data(), got, values, error))
                return ConversionFailure::resampleFailed;
    } catch (const std::bad_alloc&) {
        *error = "no memory to resample it";
        return ConversionFailure::resampleFailed;
    }
    const ReadResult read = reader->finished();
    if (read.failure != ReadFailure::none) {
        *error = read.detail;
        return ConversionFailure::readFailed;
    }
    // Flushed only once the reading is known to be whole, as the tail ends the sound.
    if (!resampler.finish(values, error)) return ConversionFailure::resampleFailed;
    return ConversionFailure::none;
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
    SoundReader reader;
    const ReadResult opened = reader.open(source);
    // readerTakes comes last because it loads the file, which is pointless when the rate is
    // already wrong. A file that opens but fails this test is not an error; it goes on to be
    // converted.
    if (opened.failure == ReadFailure::none && (rate == 0 || rate == reader.rate()) &&
        readerTakes(source)) {
        std::error_code error;
        std::filesystem::copy_file(source, destination,
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) return failed(ConversionFailure::writeFailed, error.message());
        result.copied = true;
        result.rate = reader.rate();
        // A copy keeps the channels of its source, while a converted file has the reader's
        // channels().
        result.channels = reader.sourceChannels();
        result.summary = "copied";
        return result;
    }
    // A failed open skips the copy above and is reported here, before the reader is asked for
    // anything more.
    if (opened.failure != ReadFailure::none)
        return failed(ConversionFailure::notSound, opened.detail);
    // Checked before any samples are gathered, since the whole result is held in memory.
    const ReadResult fits = reader.checkLength();
    if (fits.failure != ReadFailure::none)
        return failed(ConversionFailure::readFailed, fits.detail);

    result.rate = rate == 0 ? reader.rate() : rate;
    result.channels = reader.channels();
    result.summary = "converted from " + reader.sourceFormat() + " at " + rateText(reader.rate());

    // Only the sound as it is written is held whole: a resampled one is converted as it is
    // read, so the source is never held beside it.
    std::vector<float> values;
    if (result.rate != reader.rate()) {
        std::string error;
        const ConversionFailure failure =
            resampleWhileReading(&reader, result.rate, &values, &error);
        if (failure != ConversionFailure::none) return failed(failure, error);
        result.summary += ", resampled to " + rateText(result.rate);
    } else {
        const ReadResult read = reader.readRest(&values);
        if (read.failure != ReadFailure::none)
            return failed(ConversionFailure::readFailed, read.detail);
    }
    if (reader.sourceChannels() > 2)
        result.summary +=
            ", mixed down from " + std::to_string(reader.sourceChannels()) + " channels to stereo";

    // Measured on the finished values, because the resampling filter can raise peaks above those
    // of the source.
    const double gain = fittingGain(values);
    if (gain < 1.0) {
        // A gain of 0.5 gives 6.02 dB. importKit undoes it in the channel's volume, so this must
        // be the very gain that is written.
        result.attenuationDb = -20.0 * std::log10(gain);
        result.summary += ", attenuated by " + decibelText(result.attenuationDb);
    }
    // Values that already fit 16 bits exactly and are not scaled need no dither, so no noise is
    // added to them.
    const bool dither = gain < 1.0 || !holdsSixteenBitValues(values);
    std::string error;
    // values are still unscaled here; the gain is handed to the writer along with them.
    if (!writeSixteenBitWav(destination, values, result.channels, result.rate, gain, dither,
                            &error))
        return failed(ConversionFailure::writeFailed, error);
    return result;
}

} // namespace tbx::kits
