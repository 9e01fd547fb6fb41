#include "engine/mix_kernels.h"
#include "shell/tamborix_synth.h"

#include <algorithm>
#include <cstdint>

namespace tbx {
namespace {

// 1/127, as the double the gains are formed with.
constexpr double kVelocityScale = 0.007874015748031496;

// A voice's next block is read one pool walk later, after up to 63 other streams:
// more than the hardware prefetcher follows, so we ask for it now. The cap keeps
// large host blocks from flooding the caches.
constexpr uint32_t kPrefetchValueLimit = 2048; // 4 KiB a voice
constexpr uintptr_t kCacheLine = 64;

// Inlined by force: GCC counts a function that only prefetches as one without
// effects and drops every call to it.
[[gnu::always_inline]] inline void prefetchNextBlock(const Voice& voice, const SampleSlot& slot,
                                                     uint32_t values) {
    values = std::min(values, kPrefetchValueLimit);
    const auto position = static_cast<uint32_t>(voice.position);
    uint32_t first = position;
    uint32_t end = position + 1;
    if (voice.reverse)
        first = end > values ? end - values : 0;
    else
        end = slot.sampleCount - position > values ? position + values : slot.sampleCount;
    if (first >= end) return;

    const auto from = reinterpret_cast<uintptr_t>(slot.sampleData + first) & ~(kCacheLine - 1);
    const auto to = reinterpret_cast<uintptr_t>(slot.sampleData + end);
    for (uintptr_t line = from; line < to; line += kCacheLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line), 0, 2);
}

MixFunction mixFunctionFor(const MixKernels& kernels, bool stereo, bool reverse) {
    if (stereo) return reverse ? kernels.stereoReverse : kernels.stereoForward;
    return reverse ? kernels.monoReverse : kernels.monoForward;
}

// Mixes `count` frames of the voice from frame `start` of its output pair and moves
// its position on. The gains are fixed for the block: settings changed meanwhile
// count from the next one.
void mixFrames(Voice& voice, const SampleSlot& slot, bool stereo, float** outputs, uint32_t start,
               uint32_t count, const MixKernels& kernels) {
    const double velocity = voice.velocity * kVelocityScale;
    const double volume = slot.volume.load(std::memory_order_relaxed);
    const auto gainLeft =
        static_cast<float>(velocity * slot.gainLeft.load(std::memory_order_relaxed) * volume);
    const auto gainRight =
        static_cast<float>(velocity * slot.gainRight.load(std::memory_order_relaxed) * volume);
    const int32_t pair = slot.outputPair.load(std::memory_order_relaxed);

    mixFunctionFor(kernels, stereo,
                   voice.reverse)(slot.sampleData + voice.position, outputs[2 * pair] + start,
                                  outputs[2 * pair + 1] + start, count, gainLeft, gainRight);
    const auto advance = static_cast<int32_t>((stereo ? 2 : 1) * count);
    voice.position += voice.reverse ? -advance : advance;
}

// One playing voice's block: which frames it plays, then the mix, then whether it ends.
void renderVoice(Voice& voice, float** outputs, uint32_t frames, const MixKernels& kernels) {
    // Offsets are compared unsigned, so a negative one counts as too large.
    auto start = static_cast<uint32_t>(voice.startDelta);
    if (start >= frames) start = 0;
    voice.startDelta = 0;
    uint32_t count = frames - start;
    bool ends = false;

    // Acquire: the offset stored before the flag is the one read here.
    if (voice.stopPending.load(std::memory_order_acquire)) {
        auto stop = static_cast<uint32_t>(voice.stopDelta.load(std::memory_order_relaxed));
        if (stop >= frames) stop = 0;
        voice.stopPending.store(false, std::memory_order_relaxed);
        count = stop > start ? stop - start : 0;
        ends = true;
    }

    const SampleSlot& slot = *voice.slot;
    // Data retired since the note started is never read again, nor are the fields that
    // describe it: the voice just ends. Sequentially consistent, so that a writer that
    // found no audio call running when it retired the data is seen here (see AudioEpoch).
    if (slot.generation.load(std::memory_order_seq_cst) != voice.generation) {
        voice.active.store(false, std::memory_order_relaxed);
        return;
    }

    // The end of the sample is settled here, so the loops only count frames; a voice
    // with nothing left ends even in a block where it plays nothing.
    const bool stereo = slot.channelCount == 2;
    const uint32_t step = stereo ? 2 : 1;
    const auto position = static_cast<uint32_t>(voice.position);
    const uint32_t remaining = voice.reverse ? position + 1 : slot.sampleCount - position;
    if (step * count >= remaining) {
        count = remaining / step;
        ends = true;
    }
    if (count > 0) {
        mixFrames(voice, slot, stereo, outputs, start, count, kernels);
        if (!ends) prefetchNextBlock(voice, slot, step * frames);
    }
    if (ends) voice.active.store(false, std::memory_order_relaxed);
}

// Walks the pool in order, 0 to 63. A frame count below 0 is a host fault and
// renders like an empty block: nothing is written, scheduled cut-offs still end.
void renderVoices(TamborixSynth& synth, float** outputs, int32_t sampleFrames) {
    const uint32_t frames = sampleFrames > 0 ? static_cast<uint32_t>(sampleFrames) : 0;
    const MixKernels& kernels = mixKernels();
    for (int32_t index = 0;; ++index) {
        synth.findActiveVoice(index);
        if (index >= kNumVoices) break;
        renderVoice(synth.voices[index], outputs, frames, kernels);
    }
}

} // namespace

void TamborixSynth::process(float**, float** outputs, int32_t sampleFrames) {
    const AudioCallScope call(audioEpoch);
    renderVoices(*this, outputs, sampleFrames);
}

// Zeroing first and then adding gives, value for value, what process gives on
// zeroed buffers.
void TamborixSynth::processReplacing(float**, float** outputs, int32_t sampleFrames) {
    const AudioCallScope call(audioEpoch);
    if (sampleFrames > 0) {
        for (int32_t o = 0; o < kNumOutputs; ++o)
            std::fill_n(outputs[o], sampleFrames, 0.0f);
    }
    renderVoices(*this, outputs, sampleFrames);
}

} // namespace tbx
