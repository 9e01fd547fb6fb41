// Files handed to the editor's load button as if the user had picked them in the desktop's
// chooser: checked first as the chooser checks what it answers, then answered by a chooser
// of the tool's own.
#pragma once

#include "platform/dialogs/file_chooser.h"

#include <memory>
#include <string>
#include <vector>

namespace tbx::snapshot {

// The paths made absolute, as a chooser answers them; InputError naming the first one that
// is no regular file the tool may read.
std::vector<std::string> checkChosenFiles(const std::vector<std::string>& paths);

// A chooser that answers paths at its first poll, or fails when one is longer than the
// request takes (what a real chooser does with such a choice).
class AnsweringChooser final : public platform::FileChooser {
  public:
    explicit AnsweringChooser(std::vector<std::string> paths) : paths_(std::move(paths)) {}

    bool start(const platform::FileRequest& request) override;
    Status poll(std::vector<std::string>* paths) override;
    void cancel() override { running_ = false; }
    bool isRunning() const override { return running_; }

    bool answered() const { return answered_; }
    // The first path the request could not take, empty when none.
    const std::string& tooLong() const { return tooLong_; }
    size_t longestPath() const { return longestPath_; }

  private:
    std::vector<std::string> paths_;
    bool running_ = false;
    bool answered_ = false;
    std::string tooLong_;
    size_t longestPath_ = 0;
};

} // namespace tbx::snapshot
