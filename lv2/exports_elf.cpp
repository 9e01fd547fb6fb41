// The one name LV2 hosts look the plug-in up by; the linker's export list hides all else.
#include "lv2/lv2_descriptor.h"

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return tbx::lv2Descriptor(index);
}
