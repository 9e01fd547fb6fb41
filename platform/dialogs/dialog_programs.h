// The desktop's dialog programs, zenity and kdialog: where they are looked for and the command
// line that asks each of them for a request.
#pragma once

#include "platform/dialogs/file_chooser.h"

#include <string>
#include <vector>

namespace tbx::platform {

enum class DialogProgram { kZenity, kKdialog };

// The folders a dialog program is looked for in, in order: the absolute folders of the search
// path (empty and relative ones skipped, so the current folder never supplies it), then
// /usr/local/bin, /usr/bin and /bin. searchPath may be null.
std::vector<std::string> dialogProgramFolders(const char* searchPath);

// The command, the program's file first, that opens program's dialog for request in startFolder
// (its own default place when empty). Its answer is one chosen path a line.
std::vector<std::string> dialogProgramCommand(DialogProgram program, const std::string& file,
                                              const FileRequest& request,
                                              const std::string& startFolder);

} // namespace tbx::platform
