// The two names hosts look the entry up by, one function; the linker's export list hides
// all else.
#include "shell/plugin_main.h"

#define TBX_EXPORT __attribute__((visibility("default")))

extern "C" TBX_EXPORT AEffect* VSTPluginMain(audioMasterCallback host) {
    return tbx::pluginMain(host);
}

// C++ reserves the name main for programs, so the symbol is given by assembler label.
extern "C" TBX_EXPORT AEffect* tbxLegacyMainEntry(audioMasterCallback host) __asm__("main")
    __attribute__((alias("VSTPluginMain")));
