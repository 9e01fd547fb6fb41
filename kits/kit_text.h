// The kit file the render tools read ("CHANNEL PATH key=value ..."), written for an
// imported kit: file names relative to the kit's folder, so the folder can be moved.
#pragma once

#include "kits/kit_import.h"

#include <string>

namespace tbx::kits {

// kitName and source go into the comment lines at the top.
std::string kitText(const std::string& kitName, const std::string& source,
                    const std::vector<ImportedChannel>& channels);

// A word of a kit line: as it is when it holds no blank, quote, "#" or backslash, else in
// quotes with \" and \\.
std::string kitWord(const std::string& text);

} // namespace tbx::kits
