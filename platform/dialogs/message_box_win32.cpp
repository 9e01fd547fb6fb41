// Error boxes on Windows: the system's own, owned by the window that has the keyboard focus
// (the plug-in's editor, or the host's window), so the box stays in front of it.
#include "platform/dialogs/message_box.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace tbx::platform {
namespace {

// How long end() keeps asking a box to close: it may not be up yet when end() comes.
constexpr std::chrono::milliseconds kLongestEnd{2000};

MessageSink installedSink = nullptr;
void* installedContext = nullptr;

// IDOK once the user has closed it; 0 (or wine's -1 without a display) when none came up.
bool showBox(const char* caption, const char* text) {
    return MessageBoxA(GetFocus(), text, caption, MB_ICONERROR | MB_OK) > 0;
}

// No box could be shown (a process without a desktop): the message must not be lost.
// One write, so messages of several instances do not interleave.
void writeToStandardError(const char* caption, const char* text) {
    const std::string line = std::string(caption) + ": " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// A message box is a dialog of the system's dialog class; with only an OK button it closes,
// answering OK, when asked to close.
BOOL CALLBACK closeDialog(HWND window, LPARAM) {
    char name[16];
    if (GetClassNameA(window, name, sizeof name) > 0 && std::strcmp(name, "#32770") == 0)
        PostMessageA(window, WM_CLOSE, 0, 0);
    return TRUE;
}

} // namespace

void showErrorMessage(const char* caption, const char* text) {
    if (installedSink != nullptr) {
        installedSink(installedContext, caption, text);
        return;
    }
    if (showBox(caption, text)) return;
    writeToStandardError(caption, text);
}

void EndableMessageBox::show(const char* caption, const char* text) {
    if (installedSink != nullptr) {
        installedSink(installedContext, caption, text);
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        if (ended_) {
            writeToStandardError(caption, text);
            return;
        }
        shown_ = static_cast<intptr_t>(GetCurrentThreadId());
    }
    const bool shown = showBox(caption, text);
    bool ended;
    {
        const std::lock_guard lock(mutex_);
        shown_ = 0;
        ended = ended_;
        changed_.notify_all();
    }
    if (shown && !ended) return;
    writeToStandardError(caption, text);
}

void EndableMessageBox::end() {
    std::unique_lock lock(mutex_);
    ended_ = true;
    const auto until = std::chrono::steady_clock::now() + kLongestEnd;
    while (shown_ != 0 && std::chrono::steady_clock::now() < until) {
        const auto thread = static_cast<DWORD>(shown_);
        lock.unlock();
        EnumThreadWindows(thread, closeDialog, 0);
        lock.lock();
        changed_.wait_for(lock, std::chrono::milliseconds{10}, [&] { return shown_ == 0; });
    }
}

void setMessageSink(MessageSink sink, void* context) {
    installedSink = sink;
    installedContext = context;
}

} // namespace tbx::platform
