// A picture written as a PNG file, for the tools that draw one.
#pragma once

#include <cstdint>
#include <string>

namespace tbx::files {

// rgb: height rows top to bottom of width pixels, three bytes each. False, with the
// reason in error, when the file cannot be written.
bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string* error);

} // namespace tbx::files
