// The file chooser as a dialog program run as a child process, zenity else kdialog, beside the
// caller: no shell, input from /dev/null, none of the caller's descriptors, always reaped, even
// in a host that reaps children itself.
#pragma once

#include "platform/dialogs/file_chooser.h"

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace tbx::platform {

class ProcessFileChooser {
  public:
    // GUI thread; the folders the programs are looked for in, in order
    explicit ProcessFileChooser(std::vector<std::string> folders);
    // GUI thread; ends a dialog still open
    ~ProcessFileChooser();
    ProcessFileChooser(const ProcessFileChooser&) = delete;
    ProcessFileChooser& operator=(const ProcessFileChooser&) = delete;

    // GUI thread, as FileChooser's, opening in startFolder unless it is empty
    bool start(const FileRequest& request, const std::string& startFolder);
    // GUI thread, never waits; as FileChooser's
    FileChooser::Status poll(std::vector<std::string>* paths);
    // GUI thread; the process is ended (SIGTERM, then SIGKILL) and reaped
    void cancel();
    // GUI thread
    bool isRunning() const { return child_ > 0; }

  private:
    enum class Wait { kAlive, kGone };

    bool startProgram(const std::vector<std::string>& command);
    void readOutput();
    FileChooser::Status chosen(std::vector<std::string>* paths) const;
    Wait waitWithin(std::chrono::milliseconds time) const;
    void forget();

    std::vector<std::string> folders_;
    size_t longestPath_ = 0;
    bool multiple_ = false;
    size_t longestAnswer_ = 0;
    pid_t child_ = -1;
    int output_ = -1; // read end of the chooser's output, non-blocking
    std::string answer_;
};

} // namespace tbx::platform
