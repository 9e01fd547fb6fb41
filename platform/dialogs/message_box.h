// Modal error messages the user must see: caption, text, an error icon, one OK button.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace tbx::platform {

// What one box says.
struct ErrorMessage {
    std::string caption;
    std::string text;
};

// control; waits until the user has closed the box
void showErrorMessage(const char* caption, const char* text);

// Boxes shown on one thread that another thread may end: a thread of the plug-in's own shows
// them, and its owner, closing, must not wait for a person to answer them.
class EndableMessageBox {
  public:
    EndableMessageBox() = default;
    EndableMessageBox(const EndableMessageBox&) = delete;
    EndableMessageBox& operator=(const EndableMessageBox&) = delete;

    // control: as showErrorMessage, but returns once end() is called. A box that end() closed,
    // and every box after end(), leaves its message on standard error instead.
    void show(const char* caption, const char* text);

    // control, any thread but the one in show(); never waits for a person: closes the box being
    // shown (its dialog process is ended, and killed if it ignores that) and returns within a
    // short grace.
    void end();

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
    // The box being shown: its dialog process (POSIX) or the thread that shows it (Windows);
    // 0 while there is none.
    intptr_t shown_ = 0;
};

// Where messages go instead of the screen; tests record them this way.
using MessageSink = void (*)(void* context, const char* caption, const char* text);
// control, not while a message is being shown; null sink restores the real boxes
void setMessageSink(MessageSink sink, void* context);

} // namespace tbx::platform
