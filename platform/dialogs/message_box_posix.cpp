#include "platform/dialogs/message_box.h"

#include <unistd.h>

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
    // One write, so messages of several instances do not interleave.
    std::string line = std::string(caption) + ": " + text + "\n";
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

void setMessageSink(MessageSink sink, void* context) {
    installedSink = sink;
    installedContext = context;
}

} // namespace tbx::platform
