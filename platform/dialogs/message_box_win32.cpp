// Error boxes on Windows: the system's own, owned by the window that has the keyboard focus
// (the plug-in's editor, or the host's window), so the box stays in front of it.
#include "platform/dialogs/message_box.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace tbx::platform {
namespace {

MessageSink installedSink = nullptr;
void* installedContext = nullptr;

} // namespace

void showErrorMessage(const char* caption, const char* text) {
    if (installedSink != nullptr) {
        installedSink(installedContext, caption, text);
        return;
    }
    // IDOK once the user has closed it; 0 (or wine's -1 without a display) when none came up.
    if (MessageBoxA(GetFocus(), text, caption, MB_ICONERROR | MB_OK) > 0) return;
    // No box could be shown (a process without a desktop): the message must not be lost.
    // One write, so messages of several instances do not interleave.
    const std::string line = std::string(caption) + ": " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void setMessageSink(MessageSink sink, void* context) {
    installedSink = sink;
    installedContext = context;
}

} // namespace tbx::platform
