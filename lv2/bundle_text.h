// The bundle's two Turtle files, written from the plug-in's identity and capacities so that
// the ports they declare are the ones the descriptor connects.
#pragma once

#include <string>

namespace tbx {

std::string lv2ManifestText();
std::string lv2PluginText();

} // namespace tbx
