// Which frames of a block one voice plays, and whether it ends there: the voice rules of
// the renderer without the mixing, so that whoever only counts voices counts by the same.
#pragma once

#include "engine/voice.h"
#include "samples/sample_slot.h"

#include <atomic>
#include <cstdint>

namespace tbx {

struct VoiceBlock {
    uint32_t start = 0; // first frame of the block the voice plays
    uint32_t count = 0; // frames it plays from there
    uint32_t step = 0;  // 16-bit values a frame: 1 mono, 2 stereo; 0 when the data was retired
    bool ends = false;  // the voice is free after this block
};

// audio: settles the voice's start offset and scheduled cut-off for a block of `frames`
// and the end of its sample. The voice's sample fields are read only while the data it
// started on is still the slot's.
[[gnu::always_inline]] inline VoiceBlock planVoiceBlock(Voice& voice, uint32_t frames) {
    VoiceBlock block;
    // Offsets are compared unsigned, so a negative one counts as too large.
    block.start = static_cast<uint32_t>(voice.startDelta);
    if (block.start >= frames) block.start = 0;
    voice.startDelta = 0;
    block.count = frames - block.start;

    // Acquire: the offset stored before the flag is the one read here.
    if (voice.stopPending.load(std::memory_order_acquire)) {
        auto stop = static_cast<uint32_t>(voice.stopDelta.load(std::memory_order_relaxed));
        if (stop >= frames) stop = 0;
        voice.stopPending.store(false, std::memory_order_relaxed);
        block.count = stop > block.start ? stop - block.start : 0;
        block.ends = true;
    }

    const SampleSlot& slot = *voice.slot;
    // Data retired since the note started is never read again, nor are the fields that
    // describe it: the voice just ends. Sequentially consistent, so that a writer that
    // found no audio call running when it retired the data is seen here (see AudioEpoch).
    if (slot.generation.load(std::memory_order_seq_cst) != voice.generation) {
        block.count = 0;
        block.ends = true;
        return block;
    }

    // The end of the sample is settled here, so the loops only count frames; a voice
    // with nothing left ends even in a block where it plays nothing.
    block.step = slot.channelCount == 2 ? 2 : 1;
    const auto position = static_cast<uint32_t>(voice.position);
    const uint32_t remaining = voice.reverse ? position + 1 : slot.sampleCount - position;
    if (block.step * block.count >= remaining) {
        block.count = remaining / block.step;
        block.ends = true;
    }
    return block;
}

// audio: moves the voice on past the frames it played.
inline void advanceVoice(Voice& voice, const VoiceBlock& block) {
    const auto advance = static_cast<int32_t>(block.step * block.count);
    voice.position += voice.reverse ? -advance : advance;
}

} // namespace tbx
