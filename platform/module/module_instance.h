// The library's own module: where the window system finds the plug-in's window class and
// bitmap resources. The library's entry routine records it when the OS loads the library.
#pragma once

namespace tbx::platform {

// any thread; the OS's handle of the module, recorded each time the entry routine runs
void setModuleInstance(void* instance) noexcept;
// any thread; the recorded module, else the module holding this code (a program that links
// the library's code directly has no entry routine of its own)
void* moduleInstance() noexcept;

} // namespace tbx::platform
