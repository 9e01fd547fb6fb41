/*
 * Removes the X11 and Wayland display variables from the process's environment.
 */
#include "tools/files/plugin_messages.h"

#include <cstdlib>

namespace tbx::files {

void sendPluginMessagesToStandardError() {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
}

} // namespace tbx::files
