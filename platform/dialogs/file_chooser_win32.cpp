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

#include <windows.h>

#include <commdlg.h>

#include <cstring>
#include <limits>
#include <utility>

namespace tbx::platform {
namespace {

constexpr std::size_t kFilterBytes = 32;

struct Answer {
    bool running = false;  // from a successful start until the outcome is polled or dropped
    bool dropped = false;  // cancelled or ended while the dialog was still open
    bool answered = false; // the dialog has returned
    FileChooser::Status outcome = FileChooser::Status::kFailed;
    std::string path;
};

// "name\0pattern\0", ended by the empty string; false when it does not fit or either has a
// zero byte of its own.
bool buildFilter(const FileRequest& request, char (&filter)[kFilterBytes]) {
    std::memset(filter, 0, sizeof filter);
    if (request.filters.empty()) return false;
    const std::string& name = request.filters[0].name;
    std::string pattern;
    for (const std::string& one : request.filters[0].patterns)
        pattern += (pattern.empty() ? "" : ";") + one;
    if (name.find('\0') != std::string::npos || pattern.find('\0') != std::string::npos ||
        name.size() + 1 + pattern.size() + 1 + 1 > sizeof filter)
        return false;
    std::memcpy(filter, name.data(), name.size());
    std::memcpy(filter + name.size() + 1, pattern.data(), pattern.size());
    return true;
}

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
        char filter[kFilterBytes];
        if (!buildFilter(request, filter)) return false;
        if (request.longestPath >= std::numeric_limits<DWORD>::max()) return false;
        // The request may go with the chooser while the dialog is open; keep what is needed.
        const std::size_t longestPath = request.longestPath;
        std::string file(longestPath + 1, '\0');

        OPENFILENAMEA dialog;
        std::memset(&dialog, 0, sizeof dialog);
        dialog.lStructSize = sizeof dialog;
        dialog.lpstrFilter = filter;
        dialog.nFilterIndex = 1;
        dialog.lpstrFile = file.data();
        dialog.nMaxFile = static_cast<DWORD>(file.size());
        dialog.lpstrTitle = request.title.empty() ? nullptr : request.title.c_str();
        dialog.Flags = OFN_FILEMUSTEXIST;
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
            const std::string path(file.c_str());
            if (isAbsolute(path) && path.size() <= longestPath && isRegularFile(path)) {
                answer->outcome = Status::kChosen;
                answer->path = path;
            }
        } else if (error == 0) {
            answer->outcome = Status::kCancelled;
        }
        return true;
    }

    Status poll(std::vector<std::string>* paths) override {
        if (!isRunning()) return Status::kFailed;
        if (!answer_->answered) return Status::kRunning;
        const Status outcome = answer_->outcome;
        if (outcome == Status::kChosen && paths != nullptr) *paths = {std::move(answer_->path)};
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
