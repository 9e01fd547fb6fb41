// Mixes the sounding voices into the eight outputs, block by block: each voice into the
// pair of its channel, with gains from its velocity and the channel's pan and volume.
#pragma once

#include "engine/mix_kernels.h"
#include "engine/voice_pool.h"

#include <cstdint>

namespace tbx {

class Renderer {
  public:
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
    VoicePool& voices_;
    const MixKernels& kernels_;
};

} // namespace tbx
