// The system's open-file dialog. GetOpenFileNameA returns only once the user has closed it,
// so start() blocks; the dialog's own message loop keeps serving the host's windows
// meanwhile. The outcome waits for the next poll, as the interface has it.
//
// That loop may also call back into the plug-in: a host can close the editor, and so end this
// chooser, while start() is still inside the dialog. What the dialog's answer goes to is
// therefore shared with start() instead of being the object's own, and a chooser ended or
// cancelled meanwhile only drops the answer when it comes (the dialog, being modal and
// without a hook, closes when the user closes it).
#include "platform/dialogs/file_chooser.h"
#include "platform/dialogs/open_file_name.h"

#include <windows.h>

#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace tbx::platform {
namespace {

// Room for the answer when several files may be chosen: the folder and a few hundred names.
constexpr std::size_t kMultipleAnswerBytes = 64 * 1024;

struct Answer {
    bool running = false;  // from a successful start until the outcome is polled or dropped
    bool dropped = false;  // cancelled or ended while the dialog was still open
    bool answered = false; // the dialog has returned
    FileChooser::Status outcome = FileChooser::Status::kFailed;
    std::vector<std::string> paths;
};

// A drive's root or a share's: "C:\..." or "\\server\...".
bool isAbsolute(const std::string& path) {
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    if (path.size() >= 3 &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
        path[1] == ':' && separator(path[2]))
        return true;
    return path.size() >= 3 && separator(path[0]) && separator(path[1]) && !separator(path[2]);
}

bool isRegularFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

class SystemFileChooser final : public FileChooser {
  public:
    ~SystemFileChooser() override { cancel(); }

    bool start(const FileRequest& request) override {
        if (isRunning()) return false;
        const std::optional<std::string> filter = openFileNameFilter(request.filters);
        if (!filter) return false;
        if (request.longestPath >= std::numeric_limits<DWORD>::max()) return false;
        // The request may go with the chooser while the dialog is open; keep what is needed.
        const std::size_t longestPath = request.longestPath;
        const bool multiple = request.multiple;
        const std::string title = request.title;
        const std::size_t room =
            multiple ? std::max(kMultipleAnswerBytes, longestPath + 1) : longestPath + 1;
        // One zero byte more than the dialog is told of, so that its answer always ends in two.
        std::string file(room + 1, '\0');

        OPENFILENAMEA dialog;
        std::memset(&dialog, 0, sizeof dialog);
        dialog.lStructSize = sizeof dialog;
        dialog.lpstrFilter = filter->c_str();
        dialog.nFilterIndex = 1;
        dialog.lpstrFile = file.data();
        dialog.nMaxFile = static_cast<DWORD>(room);
        dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
        dialog.Flags = OFN_FILEMUSTEXIST;
        if (multiple) dialog.Flags |= OFN_ALLOWMULTISELECT | OFN_EXPLORER;
        dialog.lpstrDefExt = "wav";

        // Ours for the dialog's length, whatever happens to the chooser meanwhile.
        const std::shared_ptr<Answer> answer = std::make_shared<Answer>();
        answer_ = answer;
        answer->running = true;
        const BOOL chosen = GetOpenFileNameA(&dialog);
        const DWORD error = chosen ? 0 : CommDlgExtendedError();
        answer->answered = true;
        // Errors of the dialog itself, not of the user's choice: it never opened.
        if (!chosen && error != 0 && (error <= 0x0FFF || error == CDERR_DIALOGFAILURE)) {
            answer->running = false;
            return false;
        }
        if (answer->dropped) return true;
        if (chosen) {
            // One path that will not do fails the whole answer.
            std::vector<std::string> paths = openFileNameAnswer(file);
            const bool fits =
                !paths.empty() && (multiple || paths.size() == 1) &&
                std::all_of(paths.begin(), paths.end(), [&](const std::string& p) {
                    return isAbsolute(p) && p.size() <= longestPath && isRegularFile(p);
                });
            if (fits) {
                answer->outcome = Status::kChosen;
                answer->paths = std::move(paths);
            }
        } else if (error == 0) {
            answer->outcome = Status::kCancelled;
        }
        // Any other error, FNERR_BUFFERTOOSMALL among them (more names than the room holds),
        // leaves the outcome a failure.
        return true;
    }

    Status poll(std::vector<std::string>* paths) override {
        if (!isRunning()) return Status::kFailed;
        if (!answer_->answered) return Status::kRunning;
        const Status outcome = answer_->outcome;
        if (outcome == Status::kChosen && paths != nullptr) *paths = std::move(answer_->paths);
        answer_.reset();
        return outcome;
    }

    void cancel() override {
        if (!answer_) return;
        answer_->running = false;
        answer_->dropped = true;
        answer_.reset();
    }

    bool isRunning() const override { return answer_ && answer_->running; }

  private:
    std::shared_ptr<Answer> answer_;
};

} // namespace

std::unique_ptr<FileChooser> createSystemFileChooser(std::vector<std::string>) {
    return std::make_unique<SystemFileChooser>();
}

size_t fileNameStart(std::string_view path) {
    const size_t separator = path.find_last_of("\\/:");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

} // namespace tbx::platform
