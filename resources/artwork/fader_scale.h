// The fader's scale: where each mark lies on the track, shared by the track bitmap
// and the figures printed beside it.
#pragma once

#include <string>
#include <vector>

namespace tbx::artwork {

struct FaderMark {
    int row;            // track row of the handle's centre line at this gain
    std::string figure; // printed beside it: the dB below unity, or infinity
};

// 0 dB to -48 dB, then the bottom (silence).
std::vector<FaderMark> faderMarks();

} // namespace tbx::artwork
