// The demo kit: its sample files and the kit file that names them.
#pragma once

#include <string>

namespace tbx::kitgen {

// Writes the WAVs and kit.txt into folder; false (and a message on standard
// error) when a file cannot be written.
bool writeDemoKit(const std::string& folder);

} // namespace tbx::kitgen
