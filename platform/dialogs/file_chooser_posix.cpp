// The desktop's file chooser on Linux: a dialog program, opening where the user last chose a
// file.
#include "platform/dialogs/file_chooser.h"

#include "platform/dialogs/dialog_programs.h"
#include "platform/dialogs/process_file_chooser.h"
#include "platform/dialogs/start_folder.h"

#include <cstdlib>
#include <utility>

namespace tbx::platform {
namespace {

class SystemFileChooser final : public FileChooser {
  public:
    explicit SystemFileChooser(std::vector<std::string> folders)
        : programs_(folders.empty() ? dialogProgramFolders(std::getenv("PATH"))
                                    : std::move(folders)) {}

    bool start(const FileRequest& request) override {
        if (isRunning() || request.filters.empty()) return false;
        return programs_.start(request, chooserStartFolder());
    }

    Status poll(std::vector<std::string>* paths) override {
        std::vector<std::string> chosen;
        const Status status = programs_.poll(&chosen);
        if (status == Status::kChosen) {
            keepChooserFolderOf(chosen.front());
            if (paths != nullptr) *paths = std::move(chosen);
        }
        return status;
    }

    void cancel() override { programs_.cancel(); }

    bool isRunning() const override { return programs_.isRunning(); }

  private:
    ProcessFileChooser programs_;
};

} // namespace

std::unique_ptr<FileChooser> createSystemFileChooser(std::vector<std::string> folders) {
    return std::make_unique<SystemFileChooser>(std::move(folders));
}

size_t fileNameStart(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

} // namespace tbx::platform
