// The yardstick: the renderer's arithmetic as the plainest loop, one value at a
// time with no vector code. Built without auto-vectorisation so it stays that.
#include "bench/engine/mix_rig.h"

#include "engine/mix_gain.h"
#include "engine/mix_kernels.h"

namespace tbx::bench {

// Adds each active voice's next frames to its output pair, so the caller clears the buffers first.
// For each voice it settles where in the block the sound starts, then shortens the run for a
// pending stop or the sample's end, and only then mixes and moves the position on. A voice that
// ends is switched off here and stays silent until something starts it again.
void plainMix(MixEngine& engine, float** outputs, int32_t frames) {
    for (Voice& voice : engine.voices) {
        if (!voice.active.load(std::memory_order_relaxed)) continue;
        const SampleSlot& slot = *voice.slot;
        auto start = static_cast<uint32_t>(voice.startDelta);
        // An offset outside the block counts as 0, and so does a negative one, which the cast
        // makes huge.
        if (start >= static_cast<uint32_t>(frames)) start = 0;
        // The offset holds for one block only; the next one continues from frame 0.
        voice.startDelta = 0;
        uint32_t n = static_cast<uint32_t>(frames) - start;
        bool ends = false;
        if (voice.stopPending.load(std::memory_order_relaxed)) {
            auto stop = static_cast<uint32_t>(voice.stopDelta.load(std::memory_order_relaxed));
            if (stop >= static_cast<uint32_t>(frames)) stop = 0;
            voice.stopPending.store(false, std::memory_order_relaxed);
            ends = true;
            // A start at 40 and a stop at 100 leave 60 frames; a stop at or before the start ends
            // the voice without a sound.
            n = stop > start ? stop - start : 0;
        }
        const bool stereo = slot.channelCount == 2;
        const uint32_t step = stereo ? 2 : 1;
        // Counted in values, not frames: a reversed voice at position 9 has 10 left, as index 0 is
        // played too.
        const uint32_t remaining = voice.reverse
                                       ? static_cast<uint32_t>(voice.position) + 1
                                       : slot.sampleCount - static_cast<uint32_t>(voice.position);
        // Equality counts as the end, so a voice that uses up its last value does not linger for
        // an empty block. In stereo, 256 frames need 512 values; with 300 left, n becomes 150.
        if (step * n >= remaining) {
            n = remaining / step;
            ends = true;
        }
        const double v = voice.velocity * 0.007874015748031496;
        const float volume = slot.volume.load(std::memory_order_relaxed);
        const float gl = mixGain(v, slot.gainLeft.load(std::memory_order_relaxed), volume);
        const float gr = mixGain(v, slot.gainRight.load(std::memory_order_relaxed), volume);
        const int32_t pair = slot.outputPair.load(std::memory_order_relaxed);
        // Pair 3 means outputs 6 and 7. Adding start here lets the loops below count from 0.
        float* left = outputs[2 * pair] + start;
        float* right = outputs[2 * pair + 1] + start;
        const int16_t* values = slot.sampleData;
        int32_t p = voice.position;
        if (stereo && !voice.reverse) {
            for (uint32_t f = 0; f < n; ++f) {
                // Keep the order of the multiplications: grouping gain and scale first could round
                // differently, and mix_bench compares the results bit for bit.
                left[f] += static_cast<float>(values[p++]) * gl * kSampleScale;
                right[f] += static_cast<float>(values[p++]) * gr * kSampleScale;
            }
        } else if (stereo) {
            for (uint32_t f = 0; f < n; ++f) {
                // Going backwards, the right value of a frame comes before the left.
                right[f] += static_cast<float>(values[p--]) * gr * kSampleScale;
                left[f] += static_cast<float>(values[p--]) * gl * kSampleScale;
            }
        } else {
            const int32_t direction = voice.reverse ? -1 : 1;
            for (uint32_t f = 0; f < n; ++f) {
                // A mono value feeds both sides, each with its own gain.
                const auto value = static_cast<float>(values[p]);
                left[f] += value * gl * kSampleScale;
                right[f] += value * gr * kSampleScale;
                p += direction;
            }
        }
        voice.position = p;
        if (ends) voice.active.store(false, std::memory_order_relaxed);
    }
}

} // namespace tbx::bench
