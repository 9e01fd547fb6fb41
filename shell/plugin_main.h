#pragma once

#include "platform/vst/vst2_abi.h"

namespace tbx {

// The plug-in's entry: one instance per call; null for a host that is too old or
// when the instance cannot be built.
AEffect* pluginMain(audioMasterCallback host);

} // namespace tbx
