// One run of tbx-render: the plug-in, the kit or bank, the optional bank file,
// the render and its summary, from options that have been parsed.
#pragma once

#include "tools/render/command_line.h"

#include <atomic>
#include <string>

namespace tbx::render {

// The plug-in used without --plugin: tamborix.so in the tool's own folder.
std::string defaultPluginPath();

// control. Returns the summary text (empty without a render). InputError for bad
// input, with nothing half-written left under the output's or the bank's name.
std::string runRenderJob(const Options& options, const std::atomic<bool>* interrupted);

} // namespace tbx::render
