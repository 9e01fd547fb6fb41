// The system's file-open dialog, run beside the caller: it is started, then polled at idle, so
// the thread that shows the editor keeps serving the host's window while the user picks a file.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tbx::platform {

// One entry of the dialog's list of file kinds: "Samples" with "*.wav", "*.WAV", "*.flac" ...
struct FileFilter {
    std::string name;
    std::vector<std::string> patterns; // each a name with "*" for any characters
};

// What the dialog asks for: its title, its file filters (the first is chosen when it opens),
// whether several files may be chosen, and the longest path the caller can take.
struct FileRequest {
    std::string title;               // e.g. "Select Sample"
    std::vector<FileFilter> filters; // at least one
    bool multiple = false;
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
    // kChosen with *paths set to the absolute paths of existing regular files of at most
    // longestPath bytes each, in the order chosen (one unless the request was multiple),
    // kCancelled, or kFailed (the dialog broke, or its answer is not such paths). After the
    // outcome, or without a dialog started, it answers kFailed and can start again.
    virtual Status poll(std::vector<std::string>* paths) = 0;

    // GUI thread; closes an open dialog (its process is ended and reaped), nothing is chosen
    virtual void cancel() = 0;

    // GUI thread; true from a successful start until its outcome was polled or it was cancelled
    virtual bool isRunning() const = 0;
};

// GUI thread. The desktop's own dialog. On Linux: the desktop portal's file chooser when the
// session bus has one, else the program zenity, else kdialog, each looked for in the absolute
// folders of PATH and then in /usr/local/bin, /usr/bin and /bin (folders given replace both,
// for tests), so the current folder never supplies the program. It opens in the folder of the
// last file chosen through it, kept per user, else in the user's home.
std::unique_ptr<FileChooser> createSystemFileChooser(std::vector<std::string> folders = {});

// Where the file's own name begins in a chosen path, after its folders: past the last "/" on
// Linux, past the last "\\", "/" or drive colon on Windows.
size_t fileNameStart(std::string_view path);

// What a user who has neither dialog program is told.
inline constexpr char kNoFileChooserMessage[] =
    "No file chooser found: install the package zenity (or kdialog) to load samples.";

} // namespace tbx::platform
