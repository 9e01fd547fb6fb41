// Loading a plug-in file and finding its entry: the one thing the host asks of the OS.
#pragma once

#include <string>

namespace tbx::host {

// null, and the OS's reason in *error, when the file cannot be loaded
void* loadSharedLibrary(const std::string& path, std::string* error);
// null when the library exports no such name
void* findExport(void* library, const char* name);
void unloadSharedLibrary(void* library);

} // namespace tbx::host
