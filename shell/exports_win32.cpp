// The Windows library's entry routine and the plug-in's entry. The module-definition file
// exports the entry under both names hosts look it up by, and nothing else.
#include "platform/module/module_instance.h"
#include "shell/plugin_main.h"

#include <windows.h>

// Whatever the reason it is called for, the instance is the same: keep it for the window
// class and the bitmaps.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
    tbx::platform::setModuleInstance(instance);
    return TRUE;
}

extern "C" AEffect* VSTPluginMain(audioMasterCallback host) { return tbx::pluginMain(host); }
