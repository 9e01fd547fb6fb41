// Puts a kit into the plug-in the way a host restores a saved program: paths and
// labels go into the sample path registry, the channel settings into the current
// program's parameters, and a program change makes the plug-in load the files.
#pragma once

#include "tools/render/kit_file.h"
#include "tools/vsthost/plugin_host.h"

#include <string>
#include <vector>

namespace tbx::render {

// True for Tamborix's record (its id and 384 parameters), which a kit fits.
bool isTamborix(const AEffect* effect);

// control. InputError "KITFILE:LINE: PATH: ..." for a sample file that is missing
// or that the plug-in's own reader refuses (with the reader's words), or a path the
// registry cannot hold. Gives back a warning for each file recorded at another rate
// than renderRate, which the plug-in would play faster or slower.
std::vector<std::string> checkKitSamples(const Kit& kit, int renderRate);

// control: registry entries, parameters, then the program change.
void loadKit(host::PluginInstance& plugin, const Kit& kit);

} // namespace tbx::render
