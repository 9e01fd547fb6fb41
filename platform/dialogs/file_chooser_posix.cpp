// The desktop's file chooser on Linux: the portal first, where the session has one, else a
// dialog program; both open where the user last chose a file.
#include "platform/dialogs/file_chooser.h"

#include "platform/dialogs/dialog_programs.h"
#include "platform/dialogs/portal_file_chooser.h"
#include "platform/dialogs/process_file_chooser.h"
#include "platform/dialogs/start_folder.h"

#include <cstdlib>
#include <utility>

namespace tbx::platform {
namespace {

// Puts two kinds of dialog behind one chooser. A start asks the portal first and falls back to the
// dialog programs when the portal refuses at once. A portal may also refuse later, which shows up
// in poll(), so the request is kept and the programs are started from there. At most one of the
// two has a dialog open, and poll() reads whichever that is.
class SystemFileChooser final : public FileChooser {
  public:
    // PATH is read once, here, so a later change to it does not reach this chooser.
    explicit SystemFileChooser(std::vector<std::string> folders)
        : programs_(folders.empty() ? dialogProgramFolders(std::getenv("PATH"))
                                    : std::move(folders)) {}

    bool start(const FileRequest& request) override {
        if (isRunning() || request.filters.empty()) return false;
        const std::string startFolder = chooserStartFolder();
        if (portal_.start(request, startFolder)) {
            // Kept for a portal that turns the call down after start has returned.
            request_ = request;
            startFolder_ = startFolder;
            return true;
        }
        return programs_.start(request, startFolder);
    }

    Status poll(std::vector<std::string>* paths) override {
        std::vector<std::string> chosen;
        Status status = Status::kFailed;
        if (portal_.isRunning()) {
            switch (portal_.poll(&chosen)) {
            case PortalFileChooser::Status::kRunning: return Status::kRunning;
            case PortalFileChooser::Status::kChosen: status = Status::kChosen; break;
            case PortalFileChooser::Status::kCancelled: status = Status::kCancelled; break;
            case PortalFileChooser::Status::kFailed: status = Status::kFailed; break;
            case PortalFileChooser::Status::kUnavailable:
                // The caller sees only kRunning across the change of dialog. The portal is no
                // longer running by now, so the next poll goes to programs_.
                return programs_.start(request_, startFolder_) ? Status::kRunning : Status::kFailed;
            }
        } else {
            status = programs_.poll(&chosen);
        }
        if (status == Status::kChosen) {
            // Must come before the move below, which empties chosen. Of several files, the first
            // decides the folder.
            keepChooserFolderOf(chosen.front());
            if (paths != nullptr) *paths = std::move(chosen);
        }
        return status;
    }

    void cancel() override {
        portal_.cancel();
        programs_.cancel();
    }

    bool isRunning() const override { return portal_.isRunning() || programs_.isRunning(); }

  private:
    PortalFileChooser portal_;
    ProcessFileChooser programs_;
    FileRequest request_;
    std::string startFolder_;
};

} // namespace

std::unique_ptr<FileChooser> createSystemFileChooser(std::vector<std::string> folders) {
    return std::make_unique<SystemFileChooser>(std::move(folders));
}

size_t fileNameStart(std::string_view path) {
    // "/home/u/kick.wav" has its last slash at 7, so the name starts at 8. A path without a slash
    // is all name, and one ending in a slash gives its own length.
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

} // namespace tbx::platform
