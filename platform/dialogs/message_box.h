// Modal error messages the user must see: caption, text, an error icon, one OK button.
#pragma once

namespace tbx::platform {

// control; waits until the user has closed the box
void showErrorMessage(const char* caption, const char* text);

// Where messages go instead of the screen; tests record them this way.
using MessageSink = void (*)(void* context, const char* caption, const char* text);
// control, not while a message is being shown; null sink restores the real boxes
void setMessageSink(MessageSink sink, void* context);

} // namespace tbx::platform
