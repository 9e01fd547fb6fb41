// The plug-in's LV2 descriptor: instantiation (which needs the host's urid:map), ports, run.
#pragma once

#include <lv2/core/lv2.h>

namespace tbx {

const LV2_Descriptor* lv2Descriptor(uint32_t index);

} // namespace tbx
