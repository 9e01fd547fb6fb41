// The two built plug-ins as hosts drive them, for the face benchmark: the VST 2 binary
// through our VST 2 host (processEvents, processReplacing) and the LV2 bundle through our
// lilv host (run), each with the same 48 stereo noise samples on its channels and played
// the same notes in the same blocks.
#pragma once

#include "engine/capacities.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tbx::bench {

inline constexpr double kFaceRate = 44100.0; // the samples' own rate: nothing is converted
inline constexpr int32_t kFaceBlock = 256;

// A note-on at a frame of a block.
struct FaceNote {
    int32_t frame;
    uint8_t key;
};

class FaceRig {
  public:
    virtual ~FaceRig() = default;
    // audio: the block's notes, then the block over the eight outputs
    virtual void render(const std::vector<FaceNote>& notes) = 0;
    // The last block's output o.
    const float* output(int32_t o) const { return outputs_[o]; }
    // control: the voices sounding after the last block, where the face lets the host see
    // them; -1 where it does not
    virtual int32_t voicesSounding() const { return -1; }

  protected:
    // Both faces write into outputs placed alike, on cache lines of their own, so that where
    // a host's buffers happen to lie cannot tell the faces apart.
    alignas(64) float outputs_[kNumOutputs][kFaceBlock] = {};
    float* pointers_[kNumOutputs] = {outputs_[0], outputs_[1], outputs_[2], outputs_[3],
                                     outputs_[4], outputs_[5], outputs_[6], outputs_[7]};
};

// control: writes 48 files of `frames` stereo frames into `folder` and stores their paths in
// the registry (which XDG_DATA_HOME must already point into a scratch folder for); the ids,
// by channel, or none after a message.
std::vector<int32_t> writeKit(const std::string& folder, uint32_t frames);

// control: an instance of each face with the kit's ids on its channels and loaded; null after
// a message when the plug-in cannot be loaded or refused.
std::unique_ptr<FaceRig> makeVst2Rig(const std::vector<int32_t>& ids);
std::unique_ptr<FaceRig> makeLv2Rig(const std::vector<int32_t>& ids);

} // namespace tbx::bench
