// The one name LV2 hosts know the plug-in by, in its descriptor and its bundle's files.
#pragma once

namespace tbx {

inline constexpr char kLv2PluginUri[] = "urn:korvane:tamborix";
// The binary's file name inside the bundle.
inline constexpr char kLv2BinaryName[] = "tamborix.so";

// The ports, in the order the bundle declares them: the host's MIDI, then the eight outputs.
inline constexpr unsigned kLv2EventsPort = 0;
inline constexpr unsigned kLv2FirstOutputPort = 1;

} // namespace tbx
