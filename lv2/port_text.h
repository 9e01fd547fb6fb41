// The Turtle of the ports after the two atom ports: the eight outputs in their four stereo
// groups, then the control inputs of every channel, each channel's six in a group of its own,
// with ranges from the parameters and defaults from the "Init" program.
#pragma once

#include <string>

namespace tbx {

// The ports' entries, each led by ", " so that they continue the plug-in's lv2:port list.
std::string lv2PortsText();
// The groups the ports name, as statements of their own after the plug-in's.
std::string lv2PortGroupsText();

} // namespace tbx
