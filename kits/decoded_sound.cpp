/*
 * Reads a sound file through libsndfile into interleaved floats of one or two channels, and names
 * its format for display. A SoundReader has to be opened first, which fills in rate, layout and
 * length; checkLength can then refuse a file before memory is taken for it. Reading moves the
 * position of the one shared handle onward, and finished tells a true end from an error, since
 * read returns 0 for both. readSound runs these steps in order for a whole file.
 */
#include "kits/decoded_sound.h"

#include <sndfile.h>

#include <algorithm>
#include <limits>
#include <new>

namespace tbx::kits {
namespace {

// Frames a read takes at a time where the source's channels are mixed down.
constexpr std::size_t kMixFrames = 4096;

SNDFILE* opened(void* file) { return static_cast<SNDFILE*>(file); }

std::string containerName(int format) {
    switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX: return "WAV";
    case SF_FORMAT_AIFF: return "AIFF";
    case SF_FORMAT_FLAC: return "FLAC";
    case SF_FORMAT_OGG: return "Ogg";
    case SF_FORMAT_CAF: return "CAF";
    case SF_FORMAT_AU: return "AU";
    case SF_FORMAT_W64: return "Wave64";
    case SF_FORMAT_RF64: return "RF64";
    default: return "sound";
    }
}

std::string encodingName(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8: return "8-bit";
    case SF_FORMAT_PCM_16: return "16-bit";
    case SF_FORMAT_PCM_24: return "24-bit";
    case SF_FORMAT_PCM_32: return "32-bit";
    case SF_FORMAT_FLOAT: return "32-bit float";
    case SF_FORMAT_DOUBLE: return "64-bit float";
    case SF_FORMAT_ULAW: return "u-law";
    case SF_FORMAT_ALAW: return "A-law";
    case SF_FORMAT_VORBIS: return "Vorbis";
    case SF_FORMAT_OPUS: return "Opus";
    default: return "";
    }
}

} // namespace

// 24-bit PCM in a WAV file gives "24-bit WAV". An encoding not listed leaves the container alone,
// and a container not listed still gives a readable "16-bit sound".
std::string formatName(int format) {
    const std::string container = containerName(format);
    const std::string encoding = encodingName(format);
    if (encoding.empty()) return container;
    // "Ogg Vorbis" reads as users say it; a PCM depth goes before the container.
    if (container == "Ogg") return container + " " + encoding;
    return encoding + " " + container;
}

SoundReader::~SoundReader() {
    if (file_ != nullptr) sf_close(opened(file_));
}

ReadResult SoundReader::open(const std::string& path) {
    // Zeroed because libsndfile wants the format field to be 0 when it opens a file for reading.
    SF_INFO info{};
    file_ = sf_open(path.c_str(), SFM_READ, &info);
    // There is no handle to ask after a failed open; a null one makes sf_strerror tell why the
    // last open failed.
    if (file_ == nullptr) return {ReadFailure::notSound, sf_strerror(nullptr)};
    // file_ stays set on this return, and the destructor closes it.
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0)
        return {ReadFailure::notSound, "no sound in it"};
    // Float reads of integer files come out at full scale 1.0, never clipped on the way.
    sf_command(opened(file_), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    sf_command(opened(file_), SFC_SET_CLIPPING, nullptr, SF_FALSE);
    rate_ = info.samplerate;
    sourceChannels_ = info.channels;
    channels_ = info.channels == 1 ? 1 : 2;
    format_ = info.format;
    frames_ = info.frames;
    return {};
}

ReadResult SoundReader::checkLength() const {
    // A slot holds at most 2^32 values; a longer file is no drum sample.
    const auto limit = static_cast<int64_t>(std::numeric_limits<uint32_t>::max() / 2);
    // The limit is 4294967295 / 2 = 2147483647 frames, so that two values a frame still fit. Mono
    // files are held to the same number of frames.
    if (frames_ > limit) return {ReadFailure::tooLarge, "too long for a sample"};
    return {};
}

std::string SoundReader::sourceFormat() const { return formatName(format_); }

std::size_t SoundReader::read(float* out, std::size_t maxFrames) {
    // One or two channels already lie as out wants them, so they are read straight into it.
    if (sourceChannels_ <= 2) {
        const sf_count_t got =
            sf_readf_float(opened(file_), out, static_cast<sf_count_t>(maxFrames));
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    // Takes memory on the first call only; later calls find the block at this size already.
    mixBlock_.resize(kMixFrames * static_cast<std::size_t>(sourceChannels_));
    std::size_t done = 0;
    while (done < maxFrames) {
        const std::size_t want = std::min(kMixFrames, maxFrames - done);
        const sf_count_t got =
            sf_readf_float(opened(file_), mixBlock_.data(), static_cast<sf_count_t>(want));
        if (got <= 0) break;
        for (sf_count_t frame = 0; frame < got; ++frame) {
            const float* in = &mixBlock_[static_cast<std::size_t>(frame) * sourceChannels_];
            float sides[2] = {0.0f, 0.0f};
            // With six channels, 0, 2 and 4 add up on the left and 1, 3 and 5 on the right. The
            // sums are not scaled down, so they may pass 1.0.
            for (int c = 0; c < sourceChannels_; ++c)
                sides[c % 2] += in[c];
            out[2 * (done + static_cast<std::size_t>(frame))] = sides[0];
            out[2 * (done + static_cast<std::size_t>(frame)) + 1] = sides[1];
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

ReadResult SoundReader::readRest(std::vector<float>* values) {
    const auto width = static_cast<std::size_t>(channels_);
    try {
        // The header's length in one piece, then whatever a file holds beyond it.
        const std::size_t start = values->size();
        const auto told = static_cast<std::size_t>(frames_);
        values->resize(start + told * width);
        const std::size_t got = read(values->data() + start, told);
        // Cuts off the frames the header promised but the file did not deliver.
        values->resize(start + got * width);
        // A header that tells 0 frames also comes here, as 0 equals 0, and the whole file is then
        // read in blocks. After a short read there is nothing more to fetch.
        if (got == told) {
            std::vector<float> more(kMixFrames * width);
            while (const std::size_t extra = read(more.data(), kMixFrames))
                values->insert(values->end(), more.begin(), more.begin() + extra * width);
        }
    } catch (const std::bad_alloc&) {
        return {ReadFailure::tooLarge, "no memory to read it"};
    }
    return finished();
}

ReadResult SoundReader::finished() const {
    if (sf_error(opened(file_)) != SF_ERR_NO_ERROR)
        return {ReadFailure::readFailed, sf_strerror(opened(file_))};
    return {};
}

ReadResult readSound(const std::string& path, DecodedSound* sound) {
    SoundReader reader;
    ReadResult result = reader.open(path);
    if (result.failure == ReadFailure::none) result = reader.checkLength();
    if (result.failure != ReadFailure::none) return result;
    // readRest appends, so values left from an earlier sound have to go first.
    sound->values.clear();
    result = reader.readRest(&sound->values);
    if (result.failure != ReadFailure::none) return result;
    // The description is filled in only after a full read; after a failed one, values may hold
    // part of the file.
    sound->rate = reader.rate();
    sound->channels = reader.channels();
    sound->sourceChannels = reader.sourceChannels();
    sound->sourceFormat = reader.sourceFormat();
    return {};
}

} // namespace tbx::kits
