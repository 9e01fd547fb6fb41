// The names LV2 hosts know the plug-in by, in its descriptors and its bundle's files.
#pragma once

#include <cstdint>
#include <string>

namespace tbx {

inline constexpr char kLv2PluginUri[] = "urn:korvane:tamborix";
// The editor, in the same binary.
inline constexpr char kLv2UiUri[] = "urn:korvane:tamborix#ui";
// The binary's file name inside the bundle.
inline constexpr char kLv2BinaryName[] = "tamborix.so";

// Channel N's sample path and name (N = 1..48), as patch: properties and state keys:
// "urn:korvane:tamborix#sample_1", "urn:korvane:tamborix#name_1".
inline std::string lv2SamplePropertyUri(int32_t channel) {
    return std::string(kLv2PluginUri) + "#sample_" + std::to_string(channel + 1);
}
inline std::string lv2NamePropertyUri(int32_t channel) {
    return std::string(kLv2PluginUri) + "#name_" + std::to_string(channel + 1);
}

} // namespace tbx
