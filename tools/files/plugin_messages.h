// The tools run unattended: the plug-in they host must not wait on a message box.
#pragma once

namespace tbx::files {

// Without a display the plug-in writes its messages to standard error instead of opening
// boxes that wait for a click; called before the plug-in starts.
void sendPluginMessagesToStandardError();

} // namespace tbx::files
