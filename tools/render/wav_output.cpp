#include "tools/render/wav_output.h"

#include "tools/files/file_bytes.h"
#include "tools/files/input_error.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace tbx::render {

// The file's values are the machine's own floats and shorts, written as they are.
static_assert(std::endian::native == std::endian::little, "WAV values are little-endian");

namespace {

uint64_t bytesPerValue(SampleFormat format) { return format == SampleFormat::Float32 ? 4 : 2; }

// 1.5 x 2^23. A float of magnitude below 2^22 plus this lands where floats are one
// apart, so the sum is the nearest whole number (ties to even, in the default
// rounding mode: what nearbyint gives) and taking it away again is exact. Beyond
// 2^22 the result is off, but still past the 16-bit range on the same side.
constexpr float kRounder = 12582912.0f;

// The plug-in reads a 16-bit value v as v / 32768, so this is its exact inverse.
// Without a branch or a library call, so that a whole piece converts in one loop.
inline int16_t pcm16Of(float value, int& clipped) {
    const float rounded = (value * 32768.0f + kRounder) - kRounder;
    const bool inRange = rounded <= 32767.0f && rounded >= -32768.0f; // false for NaN
    clipped += !inRange;
    return static_cast<int16_t>(inRange ? rounded : rounded < 0.0f ? -32768.0f : 32767.0f);
}

void putTag(std::vector<uint8_t>& bytes, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(tag[i]));
}

template <class Value> void putLittle(std::vector<uint8_t>& bytes, Value value) {
    const auto bits = std::bit_cast<std::array<uint8_t, sizeof(Value)>>(value);
    for (uint8_t byte : bits)
        bytes.push_back(byte);
}

// The largest magnitudes of eight lanes of values; a NaN never wins.
constexpr int kLanes = 8;
void laneMaxima(const float* __restrict values, int64_t count, float* __restrict highs) {
    float lanes[kLanes];
    std::copy(highs, highs + kLanes, lanes);
    for (int64_t i = 0; i + kLanes <= count; i += kLanes)
        for (int k = 0; k < kLanes; ++k) {
            const float magnitude = std::fabs(values[i + k]);
            lanes[k] = magnitude > lanes[k] ? magnitude : lanes[k];
        }
    std::copy(lanes, lanes + kLanes, highs);
}

} // namespace

bool needsRf64(int64_t mostFrames, int channels, SampleFormat format) {
    const uint64_t frameBytes = static_cast<uint64_t>(channels) * bytesPerValue(format);
    // Divided, not multiplied, so that no length overflows.
    return mostFrames > 0 && static_cast<uint64_t>(mostFrames) > kPlainWavDataLimit / frameBytes;
}

int16_t toPcm16(float value, bool* clipped) {
    int count = 0;
    const int16_t pcm = pcm16Of(value, count);
    *clipped = count != 0;
    return pcm;
}

std::vector<uint8_t> plainWavHeader(int channels, int sampleRate, SampleFormat format,
                                    int64_t frames, const std::vector<ChannelPeak>& peaks,
                                    uint32_t time) {
    const bool floats = format == SampleFormat::Float32;
    const auto valueBytes = static_cast<uint32_t>(bytesPerValue(format));
    const auto count = static_cast<uint32_t>(channels);
    const auto dataBytes =
        static_cast<uint32_t>(static_cast<uint64_t>(frames) * count * valueBytes);
    std::vector<uint8_t> header;
    putTag(header, "RIFF");
    putLittle<uint32_t>(header, 0); // the size, once known
    putTag(header, "WAVE");
    putTag(header, "fmt ");
    putLittle<uint32_t>(header, 16);
    putLittle<uint16_t>(header, floats ? 3 : 1); // IEEE float or integer PCM
    putLittle<uint16_t>(header, static_cast<uint16_t>(count));
    putLittle<uint32_t>(header, static_cast<uint32_t>(sampleRate));
    putLittle<uint32_t>(header, static_cast<uint32_t>(sampleRate) * valueBytes * count);
    putLittle<uint16_t>(header, static_cast<uint16_t>(valueBytes * count));
    putLittle<uint16_t>(header, static_cast<uint16_t>(valueBytes * 8));
    if (floats) {
        putTag(header, "fact");
        putLittle<uint32_t>(header, 4);
        putLittle<uint32_t>(header, static_cast<uint32_t>(frames));
        putTag(header, "PEAK");
        putLittle<uint32_t>(header, 8 + 8 * count);
        putLittle<uint32_t>(header, 1); // the chunk's version
        putLittle<uint32_t>(header, time);
        for (uint32_t c = 0; c < count; ++c) {
            const ChannelPeak peak = c < peaks.size() ? peaks[c] : ChannelPeak{};
            putLittle<float>(header, peak.value);
            putLittle<uint32_t>(header, static_cast<uint32_t>(peak.frame));
        }
    }
    putTag(header, "data");
    putLittle<uint32_t>(header, dataBytes);
    const auto riffBytes = static_cast<uint32_t>(header.size() - 8 + dataBytes);
    std::memcpy(header.data() + 4, &riffBytes, 4);
    return header;
}

void addChannelPeaks(const float* interleaved, int64_t frames, int64_t firstFrame,
                     std::vector<ChannelPeak>& peaks) {
    const auto channels = static_cast<int64_t>(peaks.size());
    if (channels == 0 || frames <= 0) return;
    const int64_t values = frames * channels;
    // Each channel's largest magnitude in this run first, in lanes where they fall
    // on one channel each (1, 2, 4 or 8 channels), one by one otherwise.
    float highest[kLanes] = {};
    std::vector<float> wide;
    float* high = highest;
    if (channels > kLanes) {
        wide.assign(static_cast<std::size_t>(channels), 0.0f);
        high = wide.data();
    }
    int64_t done = 0;
    if (kLanes % channels == 0) {
        float lanes[kLanes] = {};
        done = values / kLanes * kLanes;
        laneMaxima(interleaved, done, lanes);
        for (int k = 0; k < kLanes; ++k)
            high[k % channels] = std::max(high[k % channels], lanes[k]);
    }
    for (int64_t i = done; i < values; ++i) {
        const float magnitude = std::fabs(interleaved[i]);
        float& h = high[i % channels];
        h = magnitude > h ? magnitude : h;
    }
    // Where a channel peaks higher than before, the first frame that does.
    for (int64_t c = 0; c < channels; ++c) {
        ChannelPeak& peak = peaks[static_cast<std::size_t>(c)];
        if (!(high[c] > peak.value)) continue;
        int64_t f = 0;
        while (std::fabs(interleaved[f * channels + c]) != high[c])
            ++f;
        peak = {high[c], firstFrame + f};
    }
}

WavOutput::WavOutput(const std::string& path, int channels, int sampleRate, SampleFormat format,
                     int64_t mostFrames)
    : path_(path), target_(files::outputTarget(path)), partial_(files::partialNameFor(target_)),
      channels_(channels), sampleRate_(sampleRate), format_(format),
      rf64_(needsRf64(mostFrames, channels, format)) {
    const uint64_t frameBytes = static_cast<uint64_t>(channels) * bytesPerValue(format);
    pieceFrames_ = static_cast<int64_t>(std::max<uint64_t>(1, kWavPieceBytes / frameBytes));
    const auto pieceValues =
        static_cast<std::size_t>(pieceFrames_) * static_cast<std::size_t>(channels);
    if (format == SampleFormat::Float32)
        floats_.resize(pieceValues);
    else
        pcm_.resize(pieceValues);

    if (!rf64_) {
        // Open as libsndfile opens a file it writes; the header is written again,
        // with the sizes and peaks, when the file is complete.
        fd_ = ::open(partial_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0)
            throw files::fileError(path, std::string("cannot be written: ") + std::strerror(errno));
        if (format == SampleFormat::Float32) peaks_.resize(static_cast<std::size_t>(channels));
        const std::vector<uint8_t> header =
            plainWavHeader(channels, sampleRate, format, 0, peaks_, 0);
        writeBytes(header.data(), header.size());
        return;
    }
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format =
        SF_FORMAT_RF64 | (format == SampleFormat::Float32 ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_16);
    errno = 0;
    file_ = sf_open(partial_.c_str(), SFM_WRITE, &info);
    if (file_ == nullptr) {
        const std::string why = errno != 0 ? std::strerror(errno) : sf_strerror(nullptr);
        throw files::fileError(path, "cannot be written: " + why);
    }
    // A render that could have been long but was not becomes a WAV file, which more
    // readers know than RF64; where libsndfile will not, it stays RF64.
    sf_command(file_, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
}

WavOutput::~WavOutput() {
    closeFile();
    if (!committed_) std::remove(partial_.c_str());
}

void WavOutput::closeFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (file_ != nullptr) sf_close(file_);
    file_ = nullptr;
}

void WavOutput::fail(const std::string& problem) {
    closeFile();
    std::remove(partial_.c_str());
    throw files::fileError(path_, problem);
}

void WavOutput::writeBytes(const void* bytes, std::size_t size) {
    const auto* at = static_cast<const uint8_t*>(bytes);
    while (size > 0) {
        const ssize_t written = ::write(fd_, at, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0)
            fail(std::string("cannot be written: ") +
                 (written < 0 ? std::strerror(errno) : "the disk took nothing"));
        at += written;
        size -= static_cast<std::size_t>(written);
    }
}

void WavOutput::count(int64_t frames) {
    dataBytes_ +=
        static_cast<uint64_t>(frames) * static_cast<uint64_t>(channels_) * bytesPerValue(format_);
    // Only when the render ran past the length it was opened for; the sizes would wrap.
    if (!rf64_ && dataBytes_ > kPlainWavDataLimit)
        fail("cannot be written: the render outgrew the 4 GiB a WAV file holds");
}

float* WavOutput::floatRoom(int64_t frames) {
    if (format_ != SampleFormat::Float32 || frames > pieceFrames_) return nullptr;
    if (heldFrames_ + frames > pieceFrames_) flush();
    return floats_.data() +
           static_cast<std::size_t>(heldFrames_) * static_cast<std::size_t>(channels_);
}

void WavOutput::wrote(int64_t frames) {
    if (frames <= 0) return;
    count(frames);
    // The peaks are taken while the frames are fresh in the caches.
    if (fd_ >= 0)
        addChannelPeaks(floats_.data() + static_cast<std::size_t>(heldFrames_) *
                                             static_cast<std::size_t>(channels_),
                        frames, framesWritten_ + heldFrames_, peaks_);
    heldFrames_ += frames;
    if (heldFrames_ == pieceFrames_) flush();
}

void WavOutput::write(const float* interleaved, int64_t frames) {
    if (frames <= 0) return;
    count(frames);
    const auto channels = static_cast<std::size_t>(channels_);
    while (frames > 0) {
        const int64_t taken = std::min(frames, pieceFrames_ - heldFrames_);
        const std::size_t values = static_cast<std::size_t>(taken) * channels;
        const std::size_t at = static_cast<std::size_t>(heldFrames_) * channels;
        if (format_ == SampleFormat::Float32) {
            if (fd_ >= 0) addChannelPeaks(interleaved, taken, framesWritten_ + heldFrames_, peaks_);
            std::memcpy(floats_.data() + at, interleaved, values * sizeof(float));
        } else {
            int16_t* pcm = pcm_.data() + at;
            int clipped = 0;
            for (std::size_t i = 0; i < values; ++i)
                pcm[i] = pcm16Of(interleaved[i], clipped);
            clipped_ += clipped;
        }
        interleaved += values;
        frames -= taken;
        heldFrames_ += taken;
        if (heldFrames_ == pieceFrames_) flush();
    }
}

void WavOutput::flush() {
    if (heldFrames_ == 0) return;
    const auto values = static_cast<std::size_t>(heldFrames_) * static_cast<std::size_t>(channels_);
    if (fd_ >= 0) {
        if (format_ == SampleFormat::Float32)
            writeBytes(floats_.data(), values * sizeof(float));
        else
            writeBytes(pcm_.data(), values * sizeof(int16_t));
    } else {
        const sf_count_t written = format_ == SampleFormat::Float32
                                       ? sf_writef_float(file_, floats_.data(), heldFrames_)
                                       : sf_writef_short(file_, pcm_.data(), heldFrames_);
        if (written != heldFrames_) fail(std::string("cannot be written: ") + sf_strerror(file_));
    }
    framesWritten_ += heldFrames_;
    heldFrames_ = 0;
}

void WavOutput::commit() {
    flush();
    if (fd_ >= 0) {
        const std::vector<uint8_t> header =
            plainWavHeader(channels_, sampleRate_, format_, framesWritten_, peaks_,
                           static_cast<uint32_t>(std::time(nullptr)));
        const bool complete =
            ::pwrite(fd_, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size());
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        if (!complete || !closed) fail("cannot be written to the end");
    } else if (sf_close(file_) != 0) {
        file_ = nullptr;
        fail("cannot be written to the end");
    }
    file_ = nullptr;
    if (std::rename(partial_.c_str(), target_.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        std::remove(partial_.c_str());
        throw files::fileError(path_, "cannot be given its name: " + why);
    }
    committed_ = true;
}

} // namespace tbx::render
