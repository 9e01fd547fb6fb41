#include "kits/decoded_sound.h"

#include <sndfile.h>

#include <cstdint>
#include <limits>
#include <new>

namespace tbx::kits {
namespace {

struct SoundFile {
    SNDFILE* file = nullptr;
    ~SoundFile() {
        if (file != nullptr) sf_close(file);
    }
};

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

std::string formatName(int format) {
    const std::string container = containerName(format);
    const std::string encoding = encodingName(format);
    if (encoding.empty()) return container;
    // "Ogg Vorbis" reads as users say it; a PCM depth goes before the container.
    if (container == "Ogg") return container + " " + encoding;
    return encoding + " " + container;
}

ReadResult readSound(const std::string& path, DecodedSound* sound) {
    SF_INFO info{};
    SoundFile in;
    in.file = sf_open(path.c_str(), SFM_READ, &info);
    if (in.file == nullptr) return {ReadFailure::notSound, sf_strerror(nullptr)};
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0)
        return {ReadFailure::notSound, "no sound in it"};
    // A slot holds at most 2^32 values; a longer file is no drum sample.
    const auto limit = static_cast<sf_count_t>(std::numeric_limits<uint32_t>::max() / 2);
    if (info.frames > limit) return {ReadFailure::tooLarge, "too long for a sample"};

    // Float reads of integer files come out at full scale 1.0, never clipped on the way.
    sf_command(in.file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    sf_command(in.file, SFC_SET_CLIPPING, nullptr, SF_FALSE);
    const int outChannels = info.channels == 1 ? 1 : 2;
    try {
        std::vector<float> block(static_cast<std::size_t>(info.channels) * 4096);
        sound->values.clear();
        sound->values.reserve(static_cast<std::size_t>(info.frames) * outChannels);
        for (;;) {
            const sf_count_t got = sf_readf_float(in.file, block.data(), 4096);
            if (got <= 0) break;
            for (sf_count_t frame = 0; frame < got; ++frame) {
                const float* in = &block[static_cast<std::size_t>(frame) * info.channels];
                if (info.channels <= 2) {
                    sound->values.insert(sound->values.end(), in, in + info.channels);
                    continue;
                }
                float left = 0.0f, right = 0.0f;
                for (int c = 0; c < info.channels; ++c)
                    (c % 2 == 0 ? left : right) += in[c];
                sound->values.push_back(left);
                sound->values.push_back(right);
            }
        }
    } catch (const std::bad_alloc&) {
        return {ReadFailure::tooLarge, "no memory to read it"};
    }
    if (sf_error(in.file) != SF_ERR_NO_ERROR)
        return {ReadFailure::readFailed, sf_strerror(in.file)};
    sound->rate = info.samplerate;
    sound->channels = outChannels;
    sound->sourceChannels = info.channels;
    sound->sourceFormat = formatName(info.format);
    return {};
}

} // namespace tbx::kits
