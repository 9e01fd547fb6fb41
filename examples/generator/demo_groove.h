// The demo groove: eight bars of drums and a last hit, as a Standard MIDI File.
#pragma once

#include <string>

namespace tbx::kitgen {

// false (and a message on standard error) when the file cannot be written.
bool writeDemoGroove(const std::string& path);

} // namespace tbx::kitgen
