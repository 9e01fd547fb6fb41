// The label a loaded file gives a channel that has none: its name up to the first
// ".", and a name of more than 8 characters cut to 7 and a "~".
#pragma once

#include <string>

namespace tbx {

// path: the chosen file's full path; its name is what follows its folders.
std::string labelFromPath(const std::string& path);

} // namespace tbx
