// The two names LV2 hosts look the plug-in and its UI up by; the linker's export list hides
// all else.
#include "lv2/lv2_descriptor.h"
#include "lv2/ui_descriptor.h"

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return tbx::lv2Descriptor(index);
}

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return tbx::lv2UiDescriptor(index);
}
