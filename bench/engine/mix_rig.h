// The set-up every mixing benchmark shares: an engine whose 48 slots hold samples of
// one layout and length, 64 voices playing them at spread-out positions, a renderer
// for each kernel set this CPU runs, and the yardsticks they are measured against.
#pragma once

#include "engine/capacities.h"
#include "engine/mix_kernels.h"
#include "engine/renderer.h"
#include "engine/voice_pool.h"
#include "samples/sample_slot.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tbx::bench {

constexpr int32_t kBlockFrames = 256;
constexpr int64_t kVoiceFramesPerBlock = int64_t{kNumVoices} * kBlockFrames;

// The slots and the pool, as the synth holds them.
struct MixEngine {
    SampleSlot slots[kNumChannels];
    VoicePool voices{slots};
};

class MixRig {
  public:
    // control: fills every slot with `frames` frames of noise, mono or stereo
    MixRig(bool stereo, uint32_t frames);

    // Routes channels to the master pair or over all four, and starts all 64 voices.
    void start(bool reverse, bool spread);
    // Voices whose sample ended start again from its beginning.
    void restartEnded();

    MixEngine& engine() { return *engine_; }
    // The renderer over the pool that mixes with `kernels`, one of the runnable sets.
    Renderer& renderer(const MixKernels& kernels);
    float** outputs() { return pointers_.data(); }

    // The voices as they stand, to play the same blocks twice.
    struct Snapshot {
        int32_t position[kNumVoices];
        bool active[kNumVoices];
    };
    Snapshot snapshot() const;
    void restore(const Snapshot& snapshot);

  private:
    void startVoice(int32_t index, uint32_t frame);

    std::unique_ptr<MixEngine> engine_;
    std::vector<std::unique_ptr<Renderer>> renderers_;
    uint32_t frames_;
    bool reverse_ = false;
    std::vector<std::vector<float>> buffers_;
    std::vector<float*> pointers_;
};

// The yardsticks, over the same voices with the same bookkeeping:
// the plainest scalar loop doing the renderer's arithmetic, one value at a time,
void plainMix(MixEngine& engine, float** outputs, int32_t frames);
// a pass that only reads the voices' 16-bit values of the block and sums them,
int64_t readPass(MixEngine& engine, int32_t frames);
// and the same pass asking for each voice's next block as the renderer does.
int64_t prefetchingReadPass(MixEngine& engine, int32_t frames);

} // namespace tbx::bench
