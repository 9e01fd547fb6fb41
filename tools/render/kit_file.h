// The kit file as the render tools read it: the kit library's parser, with its failures
// told as the tools' bad input.
#pragma once

#include "kits/kit_file.h"

#include <string>
#include <string_view>

namespace tbx::render {

using kits::Kit;
using kits::KitChannel;
using kits::kitLinePrefix;
using kits::kLargestKitFile;
using kits::labelFromFileName;

// InputError "KITFILE:LINE: problem", or "KITFILE: problem" for a file that is not
// UTF-8 text, or one that is no regular file or cannot be read.
Kit parseKit(std::string_view text, const std::string& kitFile);
Kit readKitFile(const std::string& kitFile);

} // namespace tbx::render
