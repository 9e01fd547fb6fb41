// Mixes the sounding voices into the eight outputs, block by block: each voice into the
// pair of its channel, with gains from its velocity and the channel's pan and volume.
#pragma once

#include "engine/capacities.h"
#include "engine/mix_kernels.h"
#include "engine/voice_pool.h"

#include <cstdint>

namespace tbx {

class Renderer {
  public:
    // A host block is mixed in pieces of at most this many frames, every voice's piece
    // before the next piece, and each voice's next piece is prefetched one pool walk
    // ahead: whatever the host's block size, the outputs' lines of a piece stay in L1
    // from one voice to the next and no voice asks for more than a piece ahead. 256
    // frames, 1 KiB of a stereo voice, measured cheaper per voice-frame than 512.
    static constexpr uint32_t kPieceFrames = 256;

    // control; the CPU's kernel set is chosen here, so the audio thread never runs the
    // choice's first-use initialisation (a guarded static that may wait for another thread)
    explicit Renderer(VoicePool& voices);

    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // audio: adds the voices' next block of `frames` into the eight outputs and frees the
    // voices that end in it. A frame count below 0 is a host fault and renders like an
    // empty block: nothing is written, scheduled cut-offs still end.
    void add(float** outputs, int32_t frames);
    // audio: the same into outputs cleared first
    void replace(float** outputs, int32_t frames);

    const MixKernels& kernels() const { return kernels_; }

  private:
    // What a playing voice does in the block, settled before its first frame is mixed.
    struct Plan {
        Voice* voice;
        MixFunction mix;
        const int16_t* values; // the slot's sample data
        uint32_t sampleCount;
        float* left; // frame 0 of the block in the voice's output pair
        float* right;
        uint32_t start; // frames [start, end) of the block are the voice's
        uint32_t end;
        uint32_t step; // 16-bit values a frame
        float gainLeft;
        float gainRight;
        bool reverse;
        bool ends; // the voice is free after the block
    };

    // Both audio calls: the block mixed into the outputs, cleared first when kClearing.
    template <bool kClearing> void render(float** outputs, int32_t frames);
    static void clear(float** outputs, uint32_t from, uint32_t to);
    // False when the voice plays nothing in the block (and is freed if it ends there).
    bool settle(Voice& voice, float** outputs, uint32_t frames, Plan& plan) const;
    // Mixes frames [first, last) of the block, all of them the voice's, and asks for the
    // voice's next `lead` frames unless it ends there.
    static void play(const Plan& plan, uint32_t first, uint32_t last, uint32_t lead);

    VoicePool& voices_;
    const MixKernels& kernels_;
    // The block's plans, audio thread only; kept here so the audio thread needs no stack
    // of this size.
    Plan plans_[kNumVoices];
};

} // namespace tbx
