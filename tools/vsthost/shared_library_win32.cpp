/*
 * Implements the plug-in loading functions on the Win32 library calls, passing the HMODULE around
 * as the void* handle the host keeps.
 */
#include "tools/vsthost/shared_library.h"

#include <windows.h>

namespace tbx::host {

void* loadSharedLibrary(const std::string& path, std::string* error) {
    HMODULE library = LoadLibraryA(path.c_str());
    // The message gives the Windows error code as a number.
    if (library == nullptr && error != nullptr)
        *error = path + ": LoadLibraryA failed, error " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(library);
}

void* findExport(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void unloadSharedLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

} // namespace tbx::host
