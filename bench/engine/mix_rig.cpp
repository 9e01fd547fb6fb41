// The benchmarks' engine: slots of noise, voices at evenly spread positions.
#include "bench/engine/mix_rig.h"

#include "tests/support/slot_fill.h"

#include <cstdio>
#include <cstdlib>

namespace tbx::bench {
// Builds one engine of noise-filled slots and keeps its voices playing block after block. The
// constructor makes a renderer for each runnable kernel set, all over the same pool. Voices get
// their slots and positions in start, so it comes before the first mix; restartEnded then runs
// between blocks and brings back voices that ran out, which keeps the load steady. With snapshot
// and restore two mixers can play the same blocks.
MixRig::MixRig(bool stereo, uint32_t frames)
    : engine_(std::make_unique<MixEngine>()), frames_(frames),
      buffers_(kNumOutputs, std::vector<float>(kBlockFrames, 0.0f)) {
    const uint32_t channels = stereo ? 2 : 1;
    std::vector<int16_t> values(std::size_t{frames} * channels);
    // The fixed seed gives the same samples in every run, and the sequence runs on from slot to
    // slot instead of starting again.
    uint32_t noise = 12345;
    for (int32_t c = 0; c < kNumChannels; ++c) {
        for (int16_t& v : values) {
            noise = noise * 1664525u + 1013904223u;
            v = static_cast<int16_t>(noise >> 16);
        }
        if (!testing::fillSlot(engine_->slots[c], values, channels)) {
            std::fprintf(stderr, "no memory for the benchmark's samples\n");
            std::exit(1);
        }
        engine_->slots[c].volume.store(0.9f);
        // Over the 48 channels left falls from 1.0 to about 0.51 while right rises from 0.5 to
        // about 0.99, so mixed-up sides or channels show in the output.
        engine_->slots[c].gainLeft.store(1.0f - static_cast<float>(c) / 96.0f);
        engine_->slots[c].gainRight.store(0.5f + static_cast<float>(c) / 96.0f);
    }
    for (std::vector<float>& buffer : buffers_)
        pointers_.push_back(buffer.data());
    // A renderer takes the chosen set when it is made.
    for (const MixKernels* kernels : runnableMixKernels()) {
        chooseMixKernels(kernels);
        renderers_.push_back(std::make_unique<Renderer>(engine_->voices));
    }
    chooseMixKernels(nullptr);
}

Renderer& MixRig::renderer(const MixKernels& kernels) {
    // Sets are matched by address, so a copy of a runnable set is not found and ends the program.
    for (const std::unique_ptr<Renderer>& r : renderers_)
        if (&r->kernels() == &kernels) return *r;
    std::fprintf(stderr, "this CPU does not run the %s kernels\n", kernels.name);
    std::exit(1);
}

void MixRig::start(bool reverse, bool spread) {
    // Kept so that voices restarted later go on in the same direction.
    reverse_ = reverse;
    for (int32_t c = 0; c < kNumChannels; ++c)
        engine_->slots[c].outputPair.store(spread ? c % 4 : 0);
    // Evenly spread phases: the streams neither start nor end together.
    for (int32_t i = 0; i < kNumVoices; ++i)
        startVoice(i, static_cast<uint32_t>(uint64_t{frames_} * i / kNumVoices));
}

void MixRig::restartEnded() {
    for (int32_t i = 0; i < kNumVoices; ++i)
        if (!engine_->voices[i].active.load(std::memory_order_relaxed)) startVoice(i, 0);
}

void MixRig::startVoice(int32_t index, uint32_t frame) {
    Voice& voice = engine_->voices[index];
    // Voices 48 to 63 play channels 0 to 15 a second time.
    SampleSlot& slot = engine_->slots[index % kNumChannels];
    const uint32_t channels = slot.channelCount;
    voice.slot = &slot;
    voice.velocity = 100 + index % 27;
    voice.reverse = reverse_;
    const uint32_t last = channels * frames_ - 1;
    // Positions count values, not frames, and a reversed stereo voice starts on the right value of
    // its frame: with 1024 frames last is 2047, and frame 1 gives 2045.
    voice.position = static_cast<int32_t>(reverse_ ? last - channels * frame : channels * frame);
    voice.startDelta = 0;
    voice.generation = slot.generation.load();
    voice.stopPending.store(false, std::memory_order_relaxed);
    engine_->voices.startPlaying(voice);
}

MixRig::Snapshot MixRig::snapshot() const {
    // These two fields are enough as long as start is not called in between: a restart gives a
    // voice the same slot, velocity and direction as before.
    Snapshot s;
    for (int32_t i = 0; i < kNumVoices; ++i) {
        s.position[i] = engine_->voices[i].position;
        s.active[i] = engine_->voices[i].active.load();
    }
    return s;
}

void MixRig::restore(const Snapshot& s) {
    for (int32_t i = 0; i < kNumVoices; ++i) {
        engine_->voices[i].position = s.position[i];
        if (s.active[i])
            engine_->voices.startPlaying(engine_->voices[i]);
        else
            engine_->voices[i].active.store(false);
    }
}

} // namespace tbx::bench
