// Where the file chooser opens: the folder of the last file chosen through it, kept per user in
// $XDG_STATE_HOME/tamborix/chooser-folder (~/.local/state when unset), so that every host and
// every session opens where the user left off.
#pragma once

#include <string>

namespace tbx::platform {

// GUI thread: the folder kept, while it is still a folder, else the user's home; empty when
// neither is there. Read anew each time, so a choice made in another host counts.
std::string chooserStartFolder();

// GUI thread: keeps the folder of this chosen file for the next chooser. The file is replaced
// whole (written beside it, then renamed over it), so a reader never sees half of it; a folder
// that cannot be kept is left out without a word, as the chooser works on without it.
void keepChooserFolderOf(const std::string& chosenFile);

} // namespace tbx::platform
