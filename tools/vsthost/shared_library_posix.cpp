/*
 * Implements the plug-in loading functions on dlopen, dlsym and dlclose.
 */
#include "tools/vsthost/shared_library.h"

#include <dlfcn.h>

namespace tbx::host {

void* loadSharedLibrary(const std::string& path, std::string* error) {
    // RTLD_NOW makes unresolved symbols fail here, not later inside a plug-in call.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr && error != nullptr) *error = dlerror();
    return library;
}

void* findExport(void* library, const char* name) { return dlsym(library, name); }

void unloadSharedLibrary(void* library) { dlclose(library); }

} // namespace tbx::host
