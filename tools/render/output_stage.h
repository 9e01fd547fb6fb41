// Between the render loop and the WAV file: the level figures of each output
// pair, the optional stereo mix-down, and the interleaving for the file, all in
// one pass over the outputs that sounded in the block.
#pragma once

#include "tools/render/render_loop.h"
#include "tools/render/wav_output.h"

#include <cstdint>
#include <vector>

namespace tbx::render {

struct PairLevels {
    float peak = 0.0f;         // largest magnitude on either side
    double sumOfSquares = 0.0; // over both sides
};

class OutputStage : public FrameSink {
  public:
    // Writes every plug-in output, or with mix the sum of all left (even) outputs
    // and of all right (odd) outputs as one stereo pair.
    OutputStage(WavOutput& file, int pluginOutputs, bool mix);

    void take(std::span<const float* const> outputs, int64_t frames) override;

    // Channels the file gets.
    static int fileChannels(int pluginOutputs, bool mix) { return mix ? 2 : pluginOutputs; }

    const std::vector<PairLevels>& pairLevels() const { return pairs_; }
    int64_t frames() const { return frames_; }
    // Largest magnitude written to the file (after the mix-down).
    float filePeak() const { return filePeak_; }

  private:
    void mixDown(std::span<const float* const> outputs, int64_t frames, float* out);
    void interleave(std::span<const float* const> outputs, int64_t frames, float* out);

    WavOutput& file_;
    int outputs_;
    bool mix_;
    std::vector<PairLevels> pairs_;
    std::vector<float> interleaved_;
    std::vector<float> mixLeft_, mixRight_;
    std::vector<char> silent_;      // per output, in the block at hand
    std::vector<double> laterSums_; // a side's sums of squares, joining its pair after the other's
    int64_t frames_ = 0;
    float filePeak_ = 0.0f;
};

// True when every value is +0.0, bit for bit: what processReplacing leaves in an
// output no voice played into.
bool staysSilent(const float* values, int64_t count);

// RMS of a pair in full scale, from its levels and the frame count.
double pairRms(const PairLevels& levels, int64_t frames, int sides);

} // namespace tbx::render
