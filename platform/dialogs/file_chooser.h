// The system's file-open dialog, run beside the caller: it is started, then polled at idle, so
// the thread that shows the editor keeps serving the host's window while the user picks a file.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tbx::platform {

// What the dialog asks for: its title, one file filter and the longest path the caller can take.
struct FileRequest {
    std::string title;      // e.g. "Select Sample"
    std::string filterName; // e.g. "WAV Samples"
    std::string pattern;    // e.g. "*.wav"
    size_t longestPath = 0; // in bytes, without a terminator; a longer choice is a failed dialog
};

class FileChooser {
  public:
    enum class Status { kRunning, kChosen, kCancelled, kFailed };

    // GUI thread; ends a dialog still open, like cancel()
    virtual ~FileChooser() = default;

    // GUI thread; opens the dialog and returns at once. False when no dialog program could be
    // started (none installed, or the start failed), and while one is already open.
    virtual bool start(const FileRequest& request) = 0;

    // GUI thread, never waits. kRunning while the dialog is open; then, once, its outcome:
    // kChosen with *path set to the absolute path of an existing regular file of at most
    // longestPath bytes, kCancelled, or kFailed (the dialog broke, or its answer is not such a
    // path). After the outcome, or without a dialog started, it answers kFailed and can start
    // again.
    virtual Status poll(std::string* path) = 0;

    // GUI thread; closes an open dialog (its process is ended and reaped), nothing is chosen
    virtual void cancel() = 0;

    // GUI thread; true from a successful start until its outcome was polled or it was cancelled
    virtual bool isRunning() const = 0;
};

// GUI thread. The desktop's own dialog program, zenity, else kdialog, looked for only in these
// folders (none given: /usr/local/bin, /usr/bin, /bin), so no environment variable picks the
// program that runs.
std::unique_ptr<FileChooser> createSystemFileChooser(std::vector<std::string> folders = {});

// Where the file's own name begins in a chosen path, after its folders: past the last "/" on
// Linux, past the last "\\", "/" or drive colon on Windows.
size_t fileNameStart(std::string_view path);

// What a user who has neither dialog program is told.
inline constexpr char kNoFileChooserMessage[] =
    "No file chooser found: install the package zenity (or kdialog) to load samples.";

} // namespace tbx::platform
