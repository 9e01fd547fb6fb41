#include "engine/renderer.h"

#include "engine/capacities.h"
#include "engine/voice_block.h"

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

// Mixes the voice's frames of the block into its output pair and moves its position
// on. The gains are fixed for the block: settings changed meanwhile
// count from the next one.
void mixFrames(Voice& voice, const SampleSlot& slot, const VoiceBlock& block, float** outputs,
               const MixKernels& kernels) {
    const double velocity = voice.velocity * kVelocityScale;
    const double volume = slot.volume.load(std::memory_order_relaxed);
    const auto gainLeft =
        static_cast<float>(velocity * slot.gainLeft.load(std::memory_order_relaxed) * volume);
    const auto gainRight =
        static_cast<float>(velocity * slot.gainRight.load(std::memory_order_relaxed) * volume);
    const int32_t pair = slot.outputPair.load(std::memory_order_relaxed);

    float* const left = outputs[2 * pair] + block.start;
    float* const right = outputs[2 * pair + 1] + block.start;
    mixFunctionFor(kernels, block.step == 2, voice.reverse)(
        slot.sampleData + voice.position, left, right, block.count, gainLeft, gainRight);
    advanceVoice(voice, block);
}

// One playing voice's block: which frames it plays, then the mix, then whether it ends.
void renderVoice(Voice& voice, float** outputs, uint32_t frames, const MixKernels& kernels) {
    const VoiceBlock block = planVoiceBlock(voice, frames);
    if (block.count > 0) {
        mixFrames(voice, *voice.slot, block, outputs, kernels);
        if (!block.ends) prefetchNextBlock(voice, *voice.slot, block.step * frames);
    }
    if (block.ends) voice.active.store(false, std::memory_order_relaxed);
}

} // namespace

Renderer::Renderer(VoicePool& voices) : voices_(voices), kernels_(mixKernels()) {}

// Walks the pool in order, 0 to 63.
void Renderer::add(float** outputs, int32_t sampleFrames) {
    const uint32_t frames = sampleFrames > 0 ? static_cast<uint32_t>(sampleFrames) : 0;
    for (int32_t index = 0;; ++index) {
        voices_.findActiveVoice(index);
        if (index >= kNumVoices) break;
        renderVoice(voices_[index], outputs, frames, kernels_);
    }
}

// Zeroing first and then adding gives, value for value, what add gives on zeroed buffers.
void Renderer::replace(float** outputs, int32_t sampleFrames) {
    if (sampleFrames > 0) {
        for (int32_t o = 0; o < kNumOutputs; ++o)
            std::fill_n(outputs[o], sampleFrames, 0.0f);
    }
    add(outputs, sampleFrames);
}

} // namespace tbx
