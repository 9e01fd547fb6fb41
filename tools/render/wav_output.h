// The rendered WAV, written beside its final name and renamed over it only when
// complete, so a failed render leaves nothing under that name. A plain WAV file
// keeps its sizes in 32 bits and is written here directly, laid out as libsndfile
// lays it out; a render that may grow past that is written as RF64 by libsndfile,
// which turns it into a WAV with an extended format record on closing when it
// stayed small enough.
#pragma once

#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tbx::render {

enum class SampleFormat { Float32, Pcm16 };

// The most sample data a plain WAV file holds: 4 GiB less room for the header's chunks.
constexpr uint64_t kPlainWavDataLimit = 0xFFFFFFFFu - (1u << 20);

// The file grows in pieces of about this size: a write call per block of a few
// KiB would cost the system more than the render itself.
constexpr std::size_t kWavPieceBytes = std::size_t{1} << 18;

// True when mostFrames frames of this many channels may not fit a plain WAV file.
bool needsRf64(int64_t mostFrames, int channels, SampleFormat format);

// The largest magnitude of a float file's channel and the first frame that holds it,
// as the file's PEAK chunk records them.
struct ChannelPeak {
    float value = 0.0f;
    int64_t frame = 0;
};

// The header of a plain WAV file of these frames: RIFF, fmt, and for float values
// fact and PEAK (peaks: one per channel; time: seconds since 1970), then the data
// chunk's own header.
std::vector<uint8_t> plainWavHeader(int channels, int sampleRate, SampleFormat format,
                                    int64_t frames, const std::vector<ChannelPeak>& peaks,
                                    uint32_t time);

// Takes interleaved frames, the first of them at frame firstFrame, into the peaks;
// NaN values are passed over.
void addChannelPeaks(const float* interleaved, int64_t frames, int64_t firstFrame,
                     std::vector<ChannelPeak>& peaks);

class WavOutput {
  public:
    // mostFrames: the most frames the render can write, which picks the container.
    // InputError naming the file when it cannot be created.
    WavOutput(const std::string& path, int channels, int sampleRate, SampleFormat format,
              int64_t mostFrames);
    // Removes the partial file unless commit succeeded.
    ~WavOutput();

    WavOutput(const WavOutput&) = delete;
    WavOutput& operator=(const WavOutput&) = delete;

    // Interleaved frames in -1..1 full scale; 16-bit values are clipped to range,
    // without dither. They are held until a piece is full, so a failing disk may be
    // told by a later call or by commit. InputError naming the file when the write
    // fails, or when a plain WAV file would pass its 32-bit sizes.
    void write(const float* interleaved, int64_t frames);
    // For a float file, room for this many interleaved frames at the end of the piece
    // being filled, which the caller fills and hands on with wrote(frames), as with
    // write but without a copy; nullptr for a 16-bit file, or frames beyond a piece.
    float* floatRoom(int64_t frames);
    void wrote(int64_t frames);
    // Writes what is held, closes the file and gives it its name.
    void commit();

    int64_t clippedValues() const { return clipped_; }
    const std::string& path() const { return path_; }

  private:
    void count(int64_t frames);
    void flush();
    void writeBytes(const void* bytes, std::size_t size);
    void closeFile();
    void fail(const std::string& problem);

    std::string path_;
    std::string target_; // what the rename replaces: path_, or where its link leads
    std::string partial_;
    int channels_;
    int sampleRate_;
    SampleFormat format_;
    bool rf64_;
    uint64_t dataBytes_ = 0;
    int fd_ = -1;             // a plain WAV file
    SNDFILE* file_ = nullptr; // an RF64 file
    bool committed_ = false;
    int64_t clipped_ = 0;
    std::vector<ChannelPeak> peaks_; // of a plain float file
    int64_t framesWritten_ = 0;
    // The piece being filled, in the file's own sample format.
    std::vector<float> floats_;
    std::vector<int16_t> pcm_;
    int64_t pieceFrames_ = 0; // whole frames a piece holds
    int64_t heldFrames_ = 0;
};

// The nearest 16-bit value of a full-scale float, clipped to -32768..32767.
int16_t toPcm16(float value, bool* clipped);

} // namespace tbx::render
