// The bundle's Turtle for the channels' sample and name properties and the worker they load
// through.
#pragma once

#include <string>

namespace tbx {

// The plug-in's own statements, each line ending in " ;": the worker's interface and
// feature, and the 96 writable properties.
std::string lv2PropertyPluginLines();
// The properties' descriptions, after the plug-in's.
std::string lv2PropertyDescriptions();

} // namespace tbx
