// The keys the LV2 state keeps the instrument under, all below the plug-in's URI. The current
// program's channels use the channels' own property URIs (plugin_uri.h); the other programs'
// channels, and every program's name and values, have keys of their own. Ids of the sample
// dictionary are never kept: they mean nothing on another machine.
#pragma once

#include "lv2/plugin_uri.h"

#include <cstdint>
#include <string>

namespace tbx {

// The current program's index, atom:Int 0..31.
inline std::string lv2CurrentProgramKey() { return std::string(kLv2PluginUri) + "#program"; }

// Program P's (P = 1..32) name, atom:String: "urn:korvane:tamborix#program_1_name".
inline std::string lv2ProgramNameKey(int32_t program) {
    return std::string(kLv2PluginUri) + "#program_" + std::to_string(program + 1) + "_name";
}
// Program P's settings, an atom:Vector of atom:Float, channel by channel within each group:
// volume, pan, mute group, output pair, forward root, reverse root.
inline std::string lv2ProgramValuesKey(int32_t program) {
    return std::string(kLv2PluginUri) + "#program_" + std::to_string(program + 1) + "_values";
}
// A program other than the current one: channel N's sample path and name.
inline std::string lv2ProgramSampleKey(int32_t program, int32_t channel) {
    return std::string(kLv2PluginUri) + "#program_" + std::to_string(program + 1) + "_sample_" +
           std::to_string(channel + 1);
}
inline std::string lv2ProgramChannelNameKey(int32_t program, int32_t channel) {
    return std::string(kLv2PluginUri) + "#program_" + std::to_string(program + 1) + "_name_" +
           std::to_string(channel + 1);
}

} // namespace tbx
