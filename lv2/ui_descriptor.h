// The plug-in's LV2 UI descriptor: the editor as an X11 UI, driven by the host's idle calls.
#pragma once

#include <lv2/ui/ui.h>

#include <cstdint>

namespace tbx {

const LV2UI_Descriptor* lv2UiDescriptor(uint32_t index);

} // namespace tbx
