// The tags of the editor's controls, which tell valueChanged what was worked; the
// bitmap ids come with them.
#pragma once

#include "resources/editor_bitmaps.h"

#include <cstdint>

namespace tbx {

enum : int32_t {
    kTagChannel = 0, // + channel: the channel's select lamp
    kTagName = 48,   // + channel: the channel's name field
    kTagMuteGroup1 = 96,
    kTagMuteGroup2 = 97,
    kTagMuteGroup3 = 98,
    kTagOutputMain = 99,
    kTagOutput12 = 100,
    kTagOutput34 = 101,
    kTagOutput56 = 102,
    kTagVolume = 103,
    kTagPan = 104,
    kTagRootFwd = 105,
    kTagRootRvs = 106,
    kTagLoad = 107,
    kTagSplash = 108,
};

} // namespace tbx
