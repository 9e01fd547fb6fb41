// The editor of a plug-in instance built into this program, opened offscreen and
// drawn as a host's first idle would draw it.
#pragma once

#include "tools/snapshot/snapshot_options.h"
#include "tools/vsthost/plugin_host.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tbx::snapshot {

struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb; // rows top down, three bytes a pixel
};

// control; InputError when the instance has no editor or its window cannot open. Chosen files
// (absolute paths) are loaded first through the load button, as if the user had picked them
// in the chooser, and drawn once the load has ended; InputError with what the plug-in told
// when they did not all load.
Picture snapEditor(host::PluginInstance& plugin, int32_t channel, Popup popup,
                   const std::vector<std::string>& chosen = {});

} // namespace tbx::snapshot
