// The texts the Windows open-file dialog takes and gives back, built and read apart from the
// dialog itself so that they can be checked without showing it.
#pragma once

#include "platform/dialogs/file_chooser.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tbx::platform {

// The dialog's list of file kinds: "name\0pattern;pattern\0" for each filter in order, ended by
// one more "\0". Nothing when there is no filter, or when a filter has no name or no pattern or
// a zero byte of its own: each would end the list early.
std::optional<std::string> openFileNameFilter(const std::vector<FileFilter>& filters);

// The full paths in the dialog's answer buffer: one full path, or, when several files were
// chosen, their folder and then each file's name; each entry ended by "\0" and the list by one
// more. Empty when the buffer holds no such list within its size.
std::vector<std::string> openFileNameAnswer(std::string_view buffer);

} // namespace tbx::platform
