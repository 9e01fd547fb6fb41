// The plug-in as a host drives it, for the host-block benchmarks: a TamborixSynth whose 48
// channels hold streamed-size stereo WAV files loaded through the registry, voices kept
// sounding at spread-out positions, and blocks of any size through processReplacing.
#pragma once

#include "engine/capacities.h"
#include "shell/tamborix_synth.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tbx::bench {

// 20 s at 48 kHz a channel, 184 MB in all: far beyond every cache.
constexpr uint32_t kStreamedFrames = 20 * 48000;
constexpr int32_t kLargestBlock = 8192;

class HostRig {
  public:
    // control: writes the 48 files into `folder`, stores their paths in the registry (which
    // XDG_DATA_HOME must already point into a scratch folder for), names them in program 0
    // and loads them. Null, after a message, when that fails.
    static std::unique_ptr<HostRig> make(const std::string& folder);

    TamborixSynth& synth() { return *synth_; }
    float** outputs() { return pointers_.data(); }

    // Frees the pool and starts `voices` voices, voice i on channel i mod 48, one after the
    // other over one sample's length, so that their streams sit at evenly spread positions.
    void startVoices(int32_t voices);

    // Starts ended voices again on their channels (one event list, untimed), then times
    // `spanFrames` frames in blocks of `blockFrames` through processReplacing alone.
    struct Span {
        double seconds = 0.0;
        int64_t voiceFrames = 0; // frames the voices really played
    };
    Span renderSpan(int32_t blockFrames, int32_t spanFrames);

  private:
    HostRig() = default;
    void restartEnded();

    std::unique_ptr<TamborixSynth> synth_;
    int32_t voices_ = 0;
    int32_t channelOf_[kNumVoices] = {}; // the channel each started voice plays
    std::vector<std::vector<float>> buffers_;
    std::vector<float*> pointers_;
};

// The note that plays channel c forwards in the programs the rig uses ("Init" roots).
constexpr int32_t noteOfChannel(int32_t c) { return 36 + c; }

} // namespace tbx::bench
