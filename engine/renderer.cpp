#include "engine/renderer.h"

#include "engine/mix_gain.h"
#include "engine/voice_block.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace tbx {
namespace {

// 1/127, as the double the gains are formed with.
constexpr double kVelocityScale = 0.007874015748031496;

// A voice's next piece is read one pool walk later, after up to 63 other streams:
// more than the hardware prefetcher follows, so we ask for it now, and for no more
// than it, so that the lines asked for do not push out those still to be read.
constexpr uintptr_t kCacheLine = 64;

// Inlined by force: GCC counts a function that only prefetches as one without
// effects and drops every call to it. `position` is the next value the voice reads.
[[gnu::always_inline]] inline void prefetchAhead(const int16_t* data, uint32_t sampleCount,
                                                 int32_t position, bool reverse, uint32_t values) {
    const auto at = static_cast<uint32_t>(position);
    uint32_t first = at;
    uint32_t end = at + 1;
    if (reverse)
        first = end > values ? end - values : 0;
    else
        end = sampleCount - at > values ? at + values : sampleCount;
    if (first >= end) return;

    const auto from = reinterpret_cast<uintptr_t>(data + first) & ~(kCacheLine - 1);
    const auto to = reinterpret_cast<uintptr_t>(data + end);
    for (uintptr_t line = from; line < to; line += kCacheLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line), 0, 2);
}

MixFunction mixFunctionFor(const MixKernels& kernels, bool stereo, bool reverse) {
    if (stereo) return reverse ? kernels.stereoReverse : kernels.stereoForward;
    return reverse ? kernels.monoReverse : kernels.monoForward;
}

} // namespace

Renderer::Renderer(VoicePool& voices) : voices_(voices), kernels_(mixKernels()) {}

// Start offset, cut-off and the end of the sample by the voice rules; the gains and the
// output pair as the slot holds them now, so settings changed while the block plays
// count from the next one.
[[gnu::always_inline]] inline bool Renderer::settle(Voice& voice, float** outputs, uint32_t frames,
                                                    Plan& plan) const {
    const VoiceBlock block = planVoiceBlock(voice, frames);
    if (block.count == 0) {
        if (block.ends) voice.active.store(false, std::memory_order_relaxed);
        return false;
    }
    const SampleSlot& slot = *voice.slot;
    const double velocity = voice.velocity * kVelocityScale;
    const float volume = slot.volume.load(std::memory_order_relaxed);
    const int32_t pair = slot.outputPair.load(std::memory_order_relaxed);
    plan.voice = &voice;
    plan.mix = mixFunctionFor(kernels_, block.step == 2, voice.reverse);
    plan.values = slot.sampleData;
    plan.sampleCount = slot.sampleCount;
    plan.left = outputs[2 * pair];
    plan.right = outputs[2 * pair + 1];
    plan.start = block.start;
    plan.end = block.start + block.count;
    plan.step = block.step;
    plan.reverse = voice.reverse;
    plan.ends = block.ends;
    plan.gainLeft = mixGain(velocity, slot.gainLeft.load(std::memory_order_relaxed), volume);
    plan.gainRight = mixGain(velocity, slot.gainRight.load(std::memory_order_relaxed), volume);
    return true;
}

[[gnu::always_inline]] inline void Renderer::play(const Plan& plan, uint32_t first, uint32_t last,
                                                  uint32_t lead) {
    Voice& voice = *plan.voice;
    plan.mix(plan.values + voice.position, plan.left + first, plan.right + first, last - first,
             plan.gainLeft, plan.gainRight);
    const auto advance = static_cast<int32_t>(plan.step * (last - first));
    voice.position += plan.reverse ? -advance : advance;
    if (last < plan.end || !plan.ends)
        prefetchAhead(plan.values, plan.sampleCount, voice.position, plan.reverse,
                      plan.step * lead);
}

// Walks the playing voices in pool order, 0 to 63. A block of more than one piece is settled for
// every voice before its first piece, so that each voice's start offset, cut-off, end, gains and
// pair are those of the whole block, as when it is played in one go: a cut-off another thread
// schedules while the block plays waits for the next block. Within every frame the voices are added
// in pool order, so each output value is the same float whatever the pieces.
template <bool kClearing> void Renderer::render(float** outputs, int32_t sampleFrames) {
    const uint32_t frames = sampleFrames > 0 ? static_cast<uint32_t>(sampleFrames) : 0;
    if (frames <= kPieceFrames) {
        if (kClearing) clear(outputs, 0, frames);
        for (uint64_t walk = voices_.playingVoices(); walk != 0; walk &= walk - 1) {
            Plan plan;
            if (!settle(voices_[std::countr_zero(walk)], outputs, frames, plan)) continue;
            play(plan, plan.start, plan.end, frames);
            if (plan.ends) plan.voice->active.store(false, std::memory_order_relaxed);
        }
        return;
    }

    int32_t planned = 0;
    for (uint64_t walk = voices_.playingVoices(); walk != 0; walk &= walk - 1)
        if (settle(voices_[std::countr_zero(walk)], outputs, frames, plans_[planned])) ++planned;
    for (uint32_t from = 0; from < frames; from += kPieceFrames) {
        const uint32_t to = std::min(from + kPieceFrames, frames);
        if (kClearing) clear(outputs, from, to);
        for (int32_t p = 0; p < planned; ++p) {
            const Plan& plan = plans_[p];
            const uint32_t first = std::max(plan.start, from);
            const uint32_t last = std::min(plan.end, to);
            if (first < last) play(plan, first, last, kPieceFrames);
        }
    }
    for (int32_t p = 0; p < planned; ++p)
        if (plans_[p].ends) plans_[p].voice->active.store(false, std::memory_order_relaxed);
}

// Frames [from, to) of every output set to 0. Done piece by piece, just before the piece is
// mixed, so a large block's outputs are not all written out of L1 only to be read back for
// the first voice: zeroing each piece first and then adding gives, value for value, what
// adding gives on zeroed buffers, also where the host hands one buffer to several outputs.
// Not inlined: knowing a piece is at most 1 KiB, GCC writes the fill as `rep stos`, whose
// start-up costs more than the library's memset for the few hundred bytes of small blocks.
[[gnu::noinline]] void Renderer::clear(float** outputs, uint32_t from, uint32_t to) {
    for (int32_t o = 0; o < kNumOutputs; ++o)
        std::fill(outputs[o] + from, outputs[o] + to, 0.0f);
}

void Renderer::add(float** outputs, int32_t frames) { render<false>(outputs, frames); }

void Renderer::replace(float** outputs, int32_t frames) { render<true>(outputs, frames); }

} // namespace tbx
