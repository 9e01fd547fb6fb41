// A kit file made into the LV2 plug-in's saved state: an instance of the bundle is given the
// kit as a host gives it (each channel's path and name by patch:Set, its settings through the
// control ports), and its state is saved as a host saves it, or as a preset.
#pragma once

#include <string>

namespace tbx::lv2state {

struct KitStateOptions {
    std::string bundle; // the bundle's folder
    std::string kit;    // the kit file
    std::string folder; // where state.ttl (and manifest.ttl for a preset) go
    std::string preset; // a preset's label; empty: a plain saved state
};

// InputError (tools/files) for a kit, bundle or folder that cannot be had; the lines the
// plug-in printed for samples it could not load go to standard error as it writes them.
void saveKitState(const KitStateOptions& options);

} // namespace tbx::lv2state
