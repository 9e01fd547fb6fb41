/*
 * Turns sample values into WAV files and timed events into a Standard MIDI File. Audio goes
 * through toPcm to writeWav, which leaves the file format to libsndfile; MIDI is assembled in
 * memory by encodeMidiFile and stored by writeBytes. Both writers succeed only if closing the file
 * succeeds too.
 */
#include "examples/generator/sound_file_writer.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tbx::kitgen {
namespace {

// Seven bits a byte, highest group first, with the top bit set on all but the last: 480 becomes
// 0x83 0x60. The do loop gives zero its one byte; 32 bits need at most five.
void putVariableLength(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = value & 0x7F;
        value >>= 7;
    } while (value != 0);
    while (count > 1)
        out.push_back(groups[--count] | 0x80);
    out.push_back(groups[0]);
}

// Highest byte first, as MIDI files require: 480 in two bytes is 0x01 0xE0.
void putWord(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

} // namespace

bool writeWav(const std::string& path, const std::vector<int16_t>& interleaved, int channels,
              int bits, int sampleRate) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | (bits == 8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) return false;
    std::vector<int16_t> values = interleaved;
    // libsndfile rounds to the nearest 8-bit step; keeping the high byte makes the
    // file's values exactly what a reader scaling by 256 gets back.
    if (bits == 8)
        for (int16_t& v : values)
            v = static_cast<int16_t>(v & ~0xFF);
    const sf_count_t frames = static_cast<sf_count_t>(values.size()) / channels;
    const bool ok = sf_writef_short(file, values.data(), frames) == frames;
    // The close comes first in the test so that it also runs after a short write.
    return sf_close(file) == 0 && ok;
}

std::vector<int16_t> toPcm(const std::vector<float>& values) {
    std::vector<int16_t> pcm(values.size());
    // Clamped before the cast: 1.0 scales to 32768, one too many for 16 bits, and becomes 32767.
    for (std::size_t i = 0; i < values.size(); ++i)
        pcm[i] =
            static_cast<int16_t>(std::clamp(std::lround(values[i] * 32768.0f), -32768L, 32767L));
    return pcm;
}

std::vector<uint8_t> tempoEvent(double beatsPerMinute) {
    // Microseconds per quarter note, stored in three bytes: 100 BPM gives 600000, or 0x09 0x27
    // 0xC0.
    const auto micros = static_cast<uint32_t>(std::lround(60e6 / beatsPerMinute));
    return {0xFF,
            0x51,
            0x03,
            static_cast<uint8_t>(micros >> 16),
            static_cast<uint8_t>(micros >> 8),
            static_cast<uint8_t>(micros)};
}

std::vector<uint8_t> encodeMidiFile(int format, int ticksPerQuarter,
                                    std::vector<std::vector<TrackEvent>> tracks,
                                    bool runningStatus) {
    std::vector<uint8_t> out;
    putWord(out, 0x4D546864, 4); // "MThd"
    putWord(out, 6, 4);
    putWord(out, static_cast<uint32_t>(format), 2);
    putWord(out, static_cast<uint32_t>(tracks.size()), 2);
    putWord(out, static_cast<uint32_t>(ticksPerQuarter), 2);
    for (auto& track : tracks) {
        // Deltas are unsigned, so ticks must not fall. The stable sort keeps events of one tick in
        // the order they were added.
        std::stable_sort(track.begin(), track.end(),
                         [](const TrackEvent& a, const TrackEvent& b) { return a.tick < b.tick; });
        // Collected apart because the track's byte length is written before its data.
        std::vector<uint8_t> data;
        uint32_t tick = 0;
        uint8_t running = 0;
        for (const TrackEvent& event : track) {
            putVariableLength(data, event.tick - tick);
            tick = event.tick;
            const uint8_t status = event.bytes.front();
            const bool channelMessage = status >= 0x80 && status < 0xF0;
            const bool skipStatus = runningStatus && channelMessage && status == running;
            data.insert(data.end(), event.bytes.begin() + (skipStatus ? 1 : 0), event.bytes.end());
            // Strict readers end the running status at meta events; repeat it after them.
            running = channelMessage ? status : 0;
        }
        data.insert(data.end(), {0x00, 0xFF, 0x2F, 0x00});
        putWord(out, 0x4D54726B, 4); // "MTrk"
        putWord(out, static_cast<uint32_t>(data.size()), 4);
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only at the close, so its result counts as well.
    return std::fclose(file) == 0 && ok;
}

} // namespace tbx::kitgen
