// The values a channel's settings may take, as the kit library's kit files hold them.
#pragma once

#include "kits/channel_ranges.h"

namespace tbx::render {

using kits::kLastMuteGroup;
using kits::kLastNote;
using kits::kLastOutputPair;
using kits::kLoudestVolume;

} // namespace tbx::render
