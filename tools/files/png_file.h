// A picture encoded as a PNG, for the tools that draw one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tbx::files {

// rgb: height rows top to bottom of width pixels, three bytes each. False, with the
// reason in error, when there is no memory for it.
bool encodeRgbPng(int width, int height, const uint8_t* rgb, std::vector<uint8_t>* png,
                  std::string* error);

// The same picture written to path. False, with the reason in error, when the file
// cannot be written.
bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string* error);

} // namespace tbx::files
