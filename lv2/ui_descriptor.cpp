/*
 * Gives the host one constant table of functions through which it makes, drives and ends the
 * editor's UI. The handle the host holds is the Lv2Ui that open returned, and idle and cleanup
 * cast it back.
 */
#include "lv2/ui_descriptor.h"

#include "lv2/plugin_uri.h"
#include "lv2/ui_instance.h"

#include <cstring>

namespace tbx {
namespace {

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
    if (pluginUri == nullptr || std::strcmp(pluginUri, kLv2PluginUri) != 0) return nullptr;
    return Lv2Ui::open(write, controller, widget, features);
}

void cleanup(LV2UI_Handle handle) { delete static_cast<Lv2Ui*>(handle); }

// The instrument tells the editor of every value a host sets, so a port's echo adds nothing.
void portEvent(LV2UI_Handle, uint32_t, uint32_t, uint32_t, const void*) {}

int idle(LV2UI_Handle handle) { return static_cast<Lv2Ui*>(handle)->idle(); }

const LV2UI_Idle_Interface idleInterface = {idle};

// The idle calls are not in the descriptor itself: the host has to ask for them here by URI.
const void* extensionData(const char* uri) {
    return std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &idleInterface : nullptr;
}

const LV2UI_Descriptor descriptor = {kLv2UiUri, instantiate, cleanup, portEvent, extensionData};

} // namespace

// Hosts count the index up from 0 until they get null.
const LV2UI_Descriptor* lv2UiDescriptor(uint32_t index) {
    return index == 0 ? &descriptor : nullptr;
}

} // namespace tbx
